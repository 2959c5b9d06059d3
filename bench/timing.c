/* SPDX-License-Identifier: MIT */
/* timing: the speed of the exports in nanoseconds per call, through the public
   header and the shared library alone, in plain C, so that it builds and runs
   wherever the library does: natively on Linux, and as timing.exe beside
   Colvane.dll under Wine, where Google Benchmark is not built. wine_ratios.sh
   runs it on every build and prints the Windows figures as ratios to Linux.

   The records are those of colvane_bench (bench.cpp): both take them from
   the one generator of records.c, with its fixed seed, so that every platform
   times byte-identical records; the "# records" line carries their checksum to
   show it. A timed loop takes the records of a shape in turn, round and round,
   for a fixed number of calls, as colvane_bench's iterations do; each measure
   runs its loop several times and keeps the fastest, which is the figure least
   disturbed by the rest of the machine.

   Output, one line per measure: name TAB ns per call TAB a hash of the results
   (the same on every platform when the library gives the same results).
   Other lines start with '#'. */
#if !defined(_WIN32) && !defined(_POSIX_C_SOURCE)
#define _POSIX_C_SOURCE 200809L
#endif

#include "colvane.h"
#if defined(COLVANE_TIMING_KITS)
#include "kit_shim.h"
#endif
#include "records.h"

#include <inttypes.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <time.h>
#endif

/* Nanoseconds from an arbitrary origin, from the highest-resolution clock. */
static double now_ns(void) {
#ifdef _WIN32
    LARGE_INTEGER count, freq;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&freq);
    return (double)count.QuadPart * 1e9 / (double)freq.QuadPart;
#else
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec * 1e9 + (double)ts.tv_nsec;
#endif
}

/* A shape's records as a timed loop takes them: calls record pointers, the
   shape's BENCH_RECORDS records in turn, round and round. */
typedef struct {
    const char *name;
    int fields;
    int count;
    const char **recs;
} Shape;

/* FNV-1a over bytes, for the records' checksum and the results' hash. */
static uint64_t fnv(uint64_t h, const void *p, size_t n) {
    const unsigned char *b = p;
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * UINT64_C(0x100000001B3);
    return h;
}

/* The calls timed: the exports, or in the kits' build (kit_timing, see
   kit_shim.cpp) the same routines on one kit at a time. */
static int(COLVANE_CALL *tab_count)(const char *) = TAB_count;
static int(COLVANE_CALL *tab_sget)(const char *, char *, int) = TAB_sget;
static int(COLVANE_CALL *tab_iget)(const char *, int *, int) = TAB_iget;
static int(COLVANE_CALL *tab_dget)(const char *, double *, int) = TAB_dget;

/* The measures: each makes one call (one record's worth for every-field) per
   record pointer of the loop and returns a hash of what the calls gave. The hash is a
   cheap sum inside the loop; out is large enough for any record. */
typedef uint64_t (*Measure)(const Shape *, char *out, int arg);

static uint64_t m_strlen(const Shape *s, char *out, int arg) {
    (void)out, (void)arg;
    uint64_t h = 0;
    for (int i = 0; i < s->count; ++i) h += strlen(s->recs[i]);
    return h;
}

static uint64_t m_count(const Shape *s, char *out, int arg) {
    (void)out, (void)arg;
    uint64_t h = 0;
    for (int i = 0; i < s->count; ++i) h += (uint64_t)(int64_t)tab_count(s->recs[i]);
    return h;
}

static uint64_t m_sget(const Shape *s, char *out, int n) {
    uint64_t h = 0;
    for (int i = 0; i < s->count; ++i) {
        int st = tab_sget(s->recs[i], out, n);
        h = h * 3 + (uint64_t)(int64_t)st + (unsigned char)out[0];
    }
    return h;
}

static uint64_t m_sget_all(const Shape *s, char *out, int fields) {
    uint64_t h = 0;
    for (int i = 0; i < s->count; ++i)
        for (int n = 1; n <= fields; ++n) {
            int st = tab_sget(s->recs[i], out, n);
            h = h * 3 + (uint64_t)(int64_t)st + (unsigned char)out[0];
        }
    return h;
}

static uint64_t m_iget(const Shape *s, char *out, int n) {
    (void)out;
    uint64_t h = 0;
    for (int i = 0; i < s->count; ++i) {
        int v;
        int st = tab_iget(s->recs[i], &v, n);
        h = h * 3 + (uint64_t)(int64_t)st + (uint32_t)v;
    }
    return h;
}

static uint64_t m_dget(const Shape *s, char *out, int n) {
    (void)out;
    uint64_t h = 0;
    for (int i = 0; i < s->count; ++i) {
        double v;
        uint64_t bits;
        int st = tab_dget(s->recs[i], &v, n);
        memcpy(&bits, &v, sizeof bits);
        h = h * 3 + (uint64_t)(int64_t)st + bits;
    }
    return h;
}

/* Before each measure's name: the kit, in the kits' build. */
static char prefix[64] = "";

typedef struct {
    double min_time_ns;
    int min_reps;
    const char *only; /* run only the measures whose names hold this text */
} Options;

/* Runs one measure: one loop untimed to warm the caches, then timed loops until
   both the repetitions and the time are reached; prints the fastest loop's time
   per call. */
static void run(const Options *o, const Shape *s, const char *what, Measure m, int arg, char *out) {
    char name[128];
    snprintf(name, sizeof name, "%s%s/%s", prefix, s->name, what);
    if (o->only && !strstr(name, o->only)) return;
    uint64_t hash = m(s, out, arg), again = hash;
    double best = 0, total = 0;
    for (int reps = 0; reps < o->min_reps || total < o->min_time_ns; ++reps) {
        double t0 = now_ns();
        uint64_t h = m(s, out, arg);
        double t = now_ns() - t0;
        if (h != hash) again = h;
        if (reps == 0 || t < best) best = t;
        total += t;
    }
    /* The same calls on the same records must give the same results each time. */
    printf("%s\t%.2f\t%016" PRIx64 "%s\n", name, best / s->count, hash,
           again != hash ? "\tunstable" : "");
    fflush(stdout);
}

static int usage(void) {
    fputs("usage: timing [--min-time SECONDS] [--reps N] [--only TEXT]\n"
          "  --min-time  timed loops per measure run for at least this long (default 0.5)\n"
          "  --reps      and at least this many times (default 5)\n"
          "  --only      run only the measures whose names contain TEXT\n",
          stderr);
    return 2;
}

int main(int argc, char **argv) {
    Options o = {0.5e9, 5, NULL};
    for (int i = 1; i < argc; ++i) {
        char *end = NULL;
        if (strcmp(argv[i], "--min-time") == 0 && i + 1 < argc) {
            double s = strtod(argv[++i], &end);
            if (*end || !(s >= 0)) return usage();
            o.min_time_ns = s * 1e9;
        } else if (strcmp(argv[i], "--reps") == 0 && i + 1 < argc) {
            long n = strtol(argv[++i], &end, 10);
            if (*end || n < 1 || n > 1000000) return usage();
            o.min_reps = (int)n;
        } else if (strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
            o.only = argv[++i];
        } else {
            return usage();
        }
    }

    BenchShape made[BENCH_SHAPES];
    if (bench_shapes_make(made) != 0) {
        fputs("timing: out of memory\n", stderr);
        return 2;
    }
    /* A timed loop reads about 1 MB of records, in whole rounds of the shape's
       records: long enough for the coarsest clock here (Wine's counter ticks
       every 100 ns). */
    enum { loop_bytes = 1 << 20 };
    Shape shapes[BENCH_SHAPES];
    uint64_t sum = UINT64_C(0xCBF29CE484222325);
    size_t longest = 0;
    for (int k = 0; k < BENCH_SHAPES; ++k) {
        const BenchShape *m = &made[k];
        size_t rounds = loop_bytes / (m->bytes ? m->bytes : 1);
        Shape *s = &shapes[k];
        s->name = m->name;
        s->fields = m->fields;
        s->count = (int)((rounds ? rounds : 1) * BENCH_RECORDS);
        s->recs = malloc((size_t)s->count * sizeof *s->recs);
        if (!s->recs) {
            fputs("timing: out of memory\n", stderr);
            return 2;
        }
        for (int i = 0; i < s->count; ++i) s->recs[i] = m->recs[i % BENCH_RECORDS];
        sum = fnv(sum, m->text, m->bytes + BENCH_RECORDS);
        for (int i = 0; i < BENCH_RECORDS; ++i) {
            size_t len = strlen(m->recs[i]);
            if (len > longest) longest = len;
        }
    }
    char *out = malloc(longest + 1);
    if (!out) return 2;

#if defined(_WIN64)
    const char *platform = "windows-x64";
#elif defined(_WIN32)
    const char *platform = "windows-x86";
#elif defined(__x86_64__)
    const char *platform = "linux-x86_64";
#else
    const char *platform = "other";
#endif
    printf("# platform\t%s\n# records\t%016" PRIx64 "\n", platform, sum);
    printf("# ns per call; every_field: ns per record for all of its fields\n");
    for (int k = 0; k < BENCH_SHAPES; ++k)
        printf("# shape\t%s\t%d records\t%d fields\t%" PRIu64 " bytes in all\t%d calls a loop\n",
               made[k].name, BENCH_RECORDS, made[k].fields, (uint64_t)made[k].bytes,
               shapes[k].count);
    fflush(stdout);

#if defined(COLVANE_TIMING_KITS)
    /* Every kit that this processor runs in turn, the exports left out. */
    for (int kit = 0; kit < timing_kits(); ++kit) {
        if (!timing_kit_runs(kit)) continue;
        timing_kit_use(kit);
        tab_count = timing_count, tab_sget = timing_sget;
        tab_iget = timing_iget, tab_dget = timing_dget;
        snprintf(prefix, sizeof prefix, "%s kit/", timing_kit_name(kit));
#else
    {
#endif
        for (int k = 0; k < BENCH_SHAPES; ++k) {
            const Shape *s = &shapes[k];
            if (!prefix[0]) run(&o, s, "strlen", m_strlen, 0, out);
            run(&o, s, "TAB_count", m_count, 0, out);
            if (s->fields == 1) {
                run(&o, s, "TAB_sget_1", m_sget, 1, out);
                continue;
            }
            char what[32];
            snprintf(what, sizeof what, "TAB_sget_%d", (s->fields + 1) / 2);
            run(&o, s, what, m_sget, (s->fields + 1) / 2, out);
            run(&o, s, "TAB_sget_every_field", m_sget_all, s->fields, out);
            run(&o, s, "TAB_iget_1", m_iget, 1, out);
            run(&o, s, "TAB_dget_1", m_dget, 1, out);
        }
    }

    free(out);
    for (int k = 0; k < BENCH_SHAPES; ++k) free((void *)shapes[k].recs);
    bench_shapes_free(made);
    return 0;
}
