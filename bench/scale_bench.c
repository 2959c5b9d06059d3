/* SPDX-License-Identifier: MIT */
/* scale_bench: the throughput of scale_sum's job against the thread count,
   beside two floors measured in the same run on the same ranges:

     job        each thread reads its range as scale_sum does: every line
                copied out with a NUL, CSV_iget of column 3 and CSV_dget of
                column 4, the sums exact (examples/scale);
     line ends  the same threads merely find the line ends of the same ranges
                with memchr and count them;
     bytes      the same threads read every byte of their ranges (a sum).

       scale_bench --file PATH [--make MB] [--threads LIST] [--runs N]

   --make writes a CSV file of about MB megabytes at PATH first (a fixed seed:
   the same bytes every time); the file's first line is a title, left out. The file is mapped and
   read once before any timing, so that it is in the page cache and mapped (a file in /dev/shm, on
   tmpfs, is memory itself). --threads is a list such as 1,2,4 (default: 1 up
   to the online processors), --runs the runs of each measure (default 5):
   the measures of one thread count take turns, run by run, and the fastest run
   of each is kept. It prints one TSV line a thread count: threads, then the
   seconds and GB/s (10^9 bytes a second) of the job, the line ends and the
   bytes, and the cores the job's fastest run had (the process's processor
   time over the wall time: below the thread count, its threads waited for a
   core, on a machine busy with other work). It fails (exit 1) when the job's results differ between
   thread counts or its line count from the line ends', never on the figures.

   All three cut the data into the same pieces of about 8 MiB (at least one a
   thread), as scale_sum does, and their threads take the next piece not yet
   taken from a shared counter, so that a slow core holds up the end by one
   piece at most. */
#include "mapped.h"
#include "split.h"

#include <errno.h>
#include <inttypes.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

enum { MAX_THREADS = 1024 };

static double clock_s(clockid_t clock) {
    struct timespec ts;
    clock_gettime(clock, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
}

static double now_s(void) { return clock_s(CLOCK_MONOTONIC); }

static void die(const char *what, int error) {
    fprintf(stderr, "scale_bench: %s%s%s\n", what, error ? ": " : "", error ? strerror(error) : "");
    exit(2);
}

/* ---- the file: lines like 17,"Porto, ""Blue"" Gate","12,345",775.25,2026-03-09,QX-0412 ---- */

static uint64_t next(uint64_t *state) { /* xorshift64* */
    *state ^= *state >> 12;
    *state ^= *state << 25;
    *state ^= *state >> 27;
    return *state * UINT64_C(2685821657736338717);
}

static unsigned below(uint64_t *state, unsigned n) { return (unsigned)(next(state) >> 33) % n; }

static int put_line(char *out, uint64_t id, uint64_t *state) {
    static const char *const place[] = {"Porto", "Quebec", "Tokyo", "Lagos", "Oslo", "Lima"};
    static const char *const part[] = {"Gate", "Station", "Market", "Old Town", "Harbour"};
    const char *p = place[below(state, 6)], *q = part[below(state, 5)];
    char name[64], qty[32];
    if (below(state, 2)) /* half the names quoted with a comma, some with doubled quotes */
        snprintf(name, sizeof name, below(state, 3) ? "\"%s, %s\"" : "\"%s, \"\"Blue\"\" %s\"", p,
                 q);
    else
        snprintf(name, sizeof name, "%s %s", p, q);
    unsigned n = below(state, 100000);
    if (n >= 1000) /* thousands commas, quoted */
        snprintf(qty, sizeof qty, "\"%u,%03u\"", n / 1000, n % 1000);
    else
        snprintf(qty, sizeof qty, "%u", n);
    return snprintf(out, 200, "%" PRIu64 ",%s,%s,%u.%02u,2026-%02u-%02u,QX-%04u\r\n", id, name, qty,
                    below(state, 10000), below(state, 100), 1 + below(state, 12),
                    1 + below(state, 28), below(state, 10000));
}

static void make_file(const char *path, double megabytes) {
    FILE *f = fopen(path, "wb");
    if (!f) die(path, errno);
    uint64_t state = 36, written = 0, goal = (uint64_t)(megabytes * 1e6);
    static char block[1 << 20];
    size_t used = (size_t)snprintf(block, sizeof block, "id,name,qty,price,date,code\r\n");
    for (uint64_t id = 1; written + used < goal; id++) {
        used += (size_t)put_line(block + used, id, &state);
        if (used > sizeof block - 256) {
            if (fwrite(block, 1, used, f) != used) die(path, errno);
            written += used;
            used = 0;
        }
    }
    if (fwrite(block, 1, used, f) != used || fclose(f) != 0) die(path, errno);
}

/* ---- the floors, the threads taking pieces in turn ---- */

/* What the threads of a floor share: the pieces, the next one to take. */
struct floor_queue {
    const char *data;
    const size_t *bounds;
    size_t parts;
    atomic_size_t next;
};

struct floor_task {
    struct floor_queue *queue;
    uint64_t (*work)(const char *data, size_t begin, size_t end);
    uint64_t result; /* the sum of the work's results on the pieces this thread took */
};

static uint64_t count_line_ends(const char *data, size_t begin, size_t end_offset) {
    const char *at = data + begin, *end = data + end_offset;
    uint64_t lines = 0;
    const char *lf;
    while (at < end && (lf = memchr(at, '\n', (size_t)(end - at)))) {
        lines++;
        at = lf + 1;
    }
    return lines + (at < end); /* a last line without its LF */
}

/* The bytes' sum, eight at a time: each 64-bit word adds its even and its odd
   bytes into four 16-bit lanes, which hold the sums of 128 words before they
   are added up. */
static uint64_t sum_bytes(const char *data, size_t begin, size_t end_offset) {
    const unsigned char *at = (const unsigned char *)data + begin;
    size_t n = end_offset - begin, i = 0;
    const uint64_t even = UINT64_C(0x00FF00FF00FF00FF), lanes = UINT64_C(0x0001000100010001);
    uint64_t sum = 0;
    while (n - i >= 8 * 128) {
        uint64_t acc = 0;
        for (size_t end = i + 8 * 128; i < end; i += 8) {
            uint64_t word;
            memcpy(&word, at + i, 8);
            acc += (word & even) + ((word >> 8) & even);
        }
        sum += (acc * lanes) >> 48; /* the four lanes added in the top lane */
    }
    for (; i < n; i++) sum += at[i];
    return sum;
}

static void *run_floor_task(void *argument) {
    struct floor_task *task = argument;
    struct floor_queue *queue = task->queue;
    for (;;) {
        size_t i = atomic_fetch_add_explicit(&queue->next, 1, memory_order_relaxed);
        if (i >= queue->parts) return NULL;
        task->result += task->work(queue->data, queue->bounds[i], queue->bounds[i + 1]);
    }
}

/* Runs work on the parts pieces on threads threads; returns the results' sum. */
static uint64_t run_floor(uint64_t (*work)(const char *, size_t, size_t), const char *data,
                          const size_t *bounds, size_t parts, size_t threads) {
    struct floor_task task[MAX_THREADS];
    pthread_t thread[MAX_THREADS];
    struct floor_queue queue = {data, bounds, parts, 0};
    if (threads > parts) threads = parts;
    for (size_t i = 0; i < threads; i++) {
        task[i] = (struct floor_task){&queue, work, 0};
        int error = pthread_create(&thread[i], NULL, run_floor_task, &task[i]);
        if (error) die("a thread could not be started", error);
    }
    uint64_t total = 0;
    for (size_t i = 0; i < threads; i++) {
        pthread_join(thread[i], NULL);
        total += task[i].result;
    }
    return total;
}

/* ---- the job ---- */

static void run_job(const struct mapped_file *file, const size_t *bounds, size_t parts,
                    size_t threads, struct range_result *results, char *report, size_t size) {
    struct range_job job = {',', 3, 4};
    struct range_result total = {0};
    memset(results, 0, parts * sizeof *results);
    int error = read_ranges(file->data, file->size, bounds, parts, threads, &job, results, &total);
    if (error || total.error) die("the job failed", error ? error : total.error);
    range_report(&total, 1, &job, report, size);
}

static uint64_t lines_of(const char *report) {
    uint64_t lines = 0;
    sscanf(report, "lines %" SCNu64, &lines);
    return lines;
}

static size_t parse_threads(const char *list, size_t *threads) {
    size_t n = 0;
    for (const char *at = list; *at && n < MAX_THREADS;) {
        char *end;
        long value = strtol(at, &end, 10);
        if (end == at || value < 1 || value > MAX_THREADS || (*end && *end != ',')) return 0;
        threads[n++] = (size_t)value;
        at = *end ? end + 1 : end;
    }
    return n;
}

/* Times the three measures on threads threads, runs times each in turn, and prints
   the TSV line of the fastest runs. The job's report must be the same as the
   first thread count's (first, set by the first call), its line count the line
   ends', and the bytes' sum the warm-up's. Returns 1 when they are not. */
static int measure(const struct mapped_file *file, size_t start, size_t threads, int runs,
                   uint64_t bytes, char *first, size_t first_size) {
    size_t parts = split_piece_count(file->size - start, SPLIT_PIECE_BYTES, threads);
    size_t *bounds = calloc(parts + 1, sizeof *bounds);
    struct range_result *results = calloc(parts, sizeof *results);
    if (!bounds || !results) die("the pieces", ENOMEM);
    split_at_lines(file->data, file->size, start, parts, bounds);
    double best[3] = {1e30, 1e30, 1e30}, cores = 0;
    char report[1024];
    int failed = 0;
    for (int r = 0; r < runs; r++) {
        double t0 = now_s(), cpu0 = clock_s(CLOCK_PROCESS_CPUTIME_ID);
        run_job(file, bounds, parts, threads, results, report, sizeof report);
        double t1 = now_s(), cpu1 = clock_s(CLOCK_PROCESS_CPUTIME_ID);
        uint64_t lines = run_floor(count_line_ends, file->data, bounds, parts, threads);
        double t2 = now_s();
        uint64_t sum = run_floor(sum_bytes, file->data, bounds, parts, threads);
        double t3 = now_s();
        double took[3] = {t1 - t0, t2 - t1, t3 - t2};
        if (took[0] < best[0]) cores = (cpu1 - cpu0) / took[0];
        for (int k = 0; k < 3; k++)
            if (took[k] < best[k]) best[k] = took[k];
        if (!*first) snprintf(first, first_size, "%s", report);
        if (strcmp(report, first) != 0 || lines != lines_of(report) || sum != bytes) {
            fprintf(stderr, "scale_bench: %zu threads: results differ:\n%s\nagainst\n%s", threads,
                    report, first);
            failed = 1;
        }
    }
    double gb = (double)(file->size - start) * 1e-9;
    free(bounds);
    free(results);
    printf("%zu\t%.5f\t%.5f\t%.5f\t%.3f\t%.3f\t%.3f\t%.2f\n", threads, best[0], best[1], best[2],
           gb / best[0], gb / best[1], gb / best[2], cores);
    fflush(stdout);
    return failed;
}

int main(int argc, char **argv) {
    const char *path = NULL, *list = NULL;
    double make_mb = 0;
    int runs = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (strcmp(argv[i], "--file") == 0)
            path = argv[i + 1];
        else if (strcmp(argv[i], "--make") == 0)
            make_mb = atof(argv[i + 1]);
        else if (strcmp(argv[i], "--threads") == 0)
            list = argv[i + 1];
        else if (strcmp(argv[i], "--runs") == 0)
            runs = atoi(argv[i + 1]);
        else
            path = NULL, i = argc; /* stops with the usage */
    }
    if (!path || runs < 1 || argc % 2 == 0) {
        fprintf(stderr, "usage: scale_bench --file PATH [--make MB] [--threads LIST] [--runs N]\n");
        return 2;
    }
    size_t threads[MAX_THREADS], counts = 0, most = 1;
    if (list) {
        if (!(counts = parse_threads(list, threads))) die("--threads: a list such as 1,2,4", 0);
    } else {
        long online = sysconf(_SC_NPROCESSORS_ONLN);
        for (long n = 1; n <= (online > 0 ? online : 1) && n <= MAX_THREADS; n++)
            threads[counts++] = (size_t)n;
    }
    for (size_t c = 0; c < counts; c++) most = threads[c] > most ? threads[c] : most;
    if (make_mb > 0) make_file(path, make_mb);
    struct mapped_file file;
    int error = map_file(path, &file);
    if (error) die(path, error);
    size_t start = skip_lines(file.data, file.size, 1); /* the title line */
    size_t bounds[MAX_THREADS + 1];
    split_at_lines(file.data, file.size, start, most, bounds);
    /* The warm-up: every page read once, on the most threads, into the page
       tables of this mapping. */
    uint64_t bytes = run_floor(sum_bytes, file.data, bounds, most, most);
    printf("# %s: %zu bytes, %zu of them data; byte sum %" PRIu64 "\n", path, file.size,
           file.size - start, bytes);
    printf(
        "threads\tjob_s\tline_ends_s\tbytes_s\tjob_GBps\tline_ends_GBps\tbytes_GBps\tjob_cores\n");
    char first[1024] = "";
    int failed = 0;
    for (size_t c = 0; c < counts; c++)
        failed |= measure(&file, start, threads[c], runs, bytes, first, sizeof first);
    for (const char *line = first; *line;) { /* the job's report, as comments */
        const char *lf = strchr(line, '\n');
        int length = lf ? (int)(lf - line) : (int)strlen(line);
        printf("# %.*s\n", length, line);
        line += length + (lf != NULL);
    }
    unmap_file(&file);
    return failed;
}
