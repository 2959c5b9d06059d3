/* SPDX-License-Identifier: MIT */
/* Reading a file in byte ranges, each on its own, and combining the results.

   A line is the bytes up to and including an LF (the last line may lack it); a
   CR before the LF stays in the record, where the library ends the field at it.
   A line belongs to the range in which it starts: range_read reads the lines
   that start at offsets begin to end - 1, the last of them to its end even
   past end. A raw range is first moved to line starts with line_start, on both
   of its ends, so that ranges cut anywhere still cover every line once: the
   threads of scale_sum and the tasks of an engine (dask_sum.py) cut the file
   the same way.

   Each line is copied into a buffer of the reader's own, with a NUL after it,
   since a record is a NUL-terminated string: a pointer into the file would let
   the library read on into the next lines. A NUL byte inside a line ends the
   record there. Two fields are read from each record, an integer column
   (CSV_iget or TAB_iget) and a real column (CSV_dget or TAB_dget); a line for
   which either gives a status other than ST_OK is bad: it is counted, the
   first RANGE_BAD_KEPT of them are kept with their line numbers, and it adds
   nothing to either sum. The sums are exact (exact.h), so results merged in
   the file's order are the same for any split. */
#ifndef COLVANE_SCALE_RANGES_H
#define COLVANE_SCALE_RANGES_H

#include "exact.h"

#include <stddef.h>
#include <stdint.h>

struct range_job {
    int separator; /* ',' or '\t' */
    int int_column, real_column;
};

enum { RANGE_BAD_KEPT = 5 };

struct bad_line {
    uint64_t line; /* from 1, counted from the range's first line until merged */
    int column;    /* the first column that failed */
    int status;    /* its status */
};

struct range_result {
    uint64_t lines; /* every line read, bad ones included */
    uint64_t bad;
    struct exact_int int_sum;
    struct exact_real real_sum;
    struct bad_line first_bad[RANGE_BAD_KEPT]; /* the first min(bad, RANGE_BAD_KEPT) */
    int error; /* 0, or the errno of a failure (no memory, a file that cannot be read) */
};

/* The offset of the first line that starts at or after offset: offset itself
   at 0 or just after an LF, else the byte after the next LF, else size. */
size_t line_start(const char *data, size_t size, size_t offset);

/* The offset just after the first n lines. */
size_t skip_lines(const char *data, size_t size, uint64_t n);

/* Reads the lines that start at offsets begin to end - 1 (both line starts)
   into *result, which must start all zero. */
void range_read(const char *data, size_t size, size_t begin, size_t end,
                const struct range_job *job, struct range_result *result);

/* Adds part, the result of the range just after those already in *total, to
 *total: its bad lines' numbers are moved past the lines before it. */
void range_merge(struct range_result *total, const struct range_result *part);

/* Writes the report of a whole file (skipped: the lines skipped before the
   first range) into out, like snprintf; returns its length. */
int range_report(const struct range_result *result, uint64_t skipped, const struct range_job *job,
                 char *out, size_t size);

#endif
