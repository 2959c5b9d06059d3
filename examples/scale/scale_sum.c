/* SPDX-License-Identifier: MIT */
/* scale_sum: sums an integer column and a real column of a comma- or
   tab-separated file on every core.

       scale_sum [--threads N] [--skip LINES] [--tab] [--piece-bytes B]
                 FILE INT_COLUMN REAL_COLUMN

   The file is mapped into memory and cut into pieces of about B bytes
   (default 8 MiB; at least N pieces), each moved to a line start; N threads
   (default: one per online processor) each take the next piece not yet taken
   until none is left, so that a slow core holds up the end by one piece at
   most, and the results are merged in the file's order (ranges.h, split.h).
   --skip passes over the first LINES lines (a
   header) before the cut. It prints, whatever N is, the same:

       lines L (after S skipped), good G, bad B
       column C (integers) sums to SUM
       column R (reals) sums to REAL (HEX)
       bad line K: column C: STATUS     (the first five bad lines)

   The integer sum is exact (128 bits); the real sum is the exact sum of the
   doubles, rounded once at the end (exact.h). Exit status 0 when the file was
   read, bad lines or not; 1 when it could not be; 2 for a wrong command line. */
#include "mapped.h"
#include "split.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int usage(void) {
    fprintf(stderr, "usage: scale_sum [--threads N] [--skip LINES] [--tab] [--piece-bytes B] FILE "
                    "INT_COLUMN REAL_COLUMN\n");
    return 2;
}

/* A whole decimal number from 1 (0 with zero_ok) to limit, or -1. */
static long number(const char *text, long limit, int zero_ok) {
    char *end;
    errno = 0;
    long value = strtol(text, &end, 10);
    if (errno || end == text || *end || value < (zero_ok ? 0 : 1) || value > limit) return -1;
    return value;
}

static long online_processors(void) {
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? n : 1;
}

int main(int argc, char **argv) {
    long threads = online_processors(), skip = 0, piece_bytes = SPLIT_PIECE_BYTES;
    int separator = ',', i = 1;
    for (; i < argc && strncmp(argv[i], "--", 2) == 0; i++) {
        if (strcmp(argv[i], "--tab") == 0) {
            separator = '\t';
        } else if (strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
            if ((threads = number(argv[++i], 4096, 0)) < 0) return usage();
        } else if (strcmp(argv[i], "--piece-bytes") == 0 && i + 1 < argc) {
            if ((piece_bytes = number(argv[++i], 1L << 30, 0)) < 0) return usage();
        } else if (strcmp(argv[i], "--skip") == 0 && i + 1 < argc) {
            if ((skip = number(argv[++i], 1000000, 1)) < 0) return usage();
        } else {
            return usage();
        }
    }
    if (argc - i != 3) return usage();
    const char *path = argv[i];
    long int_column = number(argv[i + 1], 1000000, 0),
         real_column = number(argv[i + 2], 1000000, 0);
    if (int_column < 0 || real_column < 0) return usage();
    struct range_job job = {separator, (int)int_column, (int)real_column};

    struct mapped_file file;
    int error = map_file(path, &file);
    if (error) {
        fprintf(stderr, "scale_sum: %s: %s\n", path, strerror(error));
        return 1;
    }
    size_t start = skip_lines(file.data, file.size, (uint64_t)skip);
    size_t parts = split_piece_count(file.size - start, (size_t)piece_bytes, (size_t)threads);
    size_t *bounds = calloc(parts + 1, sizeof *bounds);
    struct range_result *results = calloc(parts, sizeof *results);
    struct range_result total = {0};
    if (!bounds || !results) {
        error = ENOMEM;
    } else {
        split_at_lines(file.data, file.size, start, parts, bounds);
        error = read_ranges(file.data, file.size, bounds, parts, (size_t)threads, &job, results,
                            &total);
        if (!error) error = total.error;
    }
    if (!error) {
        char report[1024];
        range_report(&total, (uint64_t)skip, &job, report, sizeof report);
        fputs(report, stdout);
    } else {
        fprintf(stderr, "scale_sum: %s: %s\n", path, strerror(error));
    }
    free(bounds);
    free(results);
    unmap_file(&file);
    return error ? 1 : 0;
}
