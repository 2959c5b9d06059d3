/* SPDX-License-Identifier: MIT */
#include "ranges.h"

#include <colvane.h>

#include <errno.h>
#include <inttypes.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The offset just past the first LF at or after at, or size when none is left:
   where the line that holds at ends. */
static size_t line_end(const char *data, size_t size, size_t at) {
    /* The test on at keeps memchr from running when nothing is left, which also covers an empty
       file whose data is NULL. While at is below size, the result is above at, so loops that step
       by it always advance. */
    const char *lf = at < size ? memchr(data + at, '\n', size - at) : NULL;
    return lf ? (size_t)(lf - data) + 1 : size;
}

size_t line_start(const char *data, size_t size, size_t offset) {
    if (offset >= size) return size;
    /* The tests for size and 0 come first so that data[offset - 1] stays inside the file. In
       "ab\ncd\n", offset 3 follows an LF and stays, offset 1 moves to 3, and offset 4 moves to 6,
       the size. */
    if (offset == 0 || data[offset - 1] == '\n') return offset;
    return line_end(data, size, offset);
}

size_t skip_lines(const char *data, size_t size, uint64_t n) {
    size_t at = 0;
    /* When the file has fewer than n lines, the loop stops early and the result is size, leaving
       an empty span to read. */
    for (uint64_t i = 0; i < n && at < size; i++) at = line_end(data, size, at);
    return at;
}

/* Each thread's line buffer; grown, never shrunk, freed at the range's end. */
struct line_buffer {
    char *text;
    size_t size;
};

/* Copies the line of length bytes at data into the buffer with a NUL after it. */
static const char *as_record(struct line_buffer *buffer, const char *data, size_t length) {
    if (length + 1 > buffer->size) {
        /* Doubling keeps reallocations rare: a line of 5000 bytes needs 5001 and gets 8192. The
           loop stops before size * 2 could overflow, and the line after it then takes the exact
           length. */
        size_t size = buffer->size ? buffer->size : 4096;
        while (size < length + 1 && size <= SIZE_MAX / 2) size *= 2;
        if (size < length + 1) size = length + 1;
        /* The result goes into a separate pointer because a failed realloc leaves the old block
           allocated; buffer still owns it, and range_read frees it. */
        char *grown = realloc(buffer->text, size);
        if (!grown) return NULL;
        buffer->text = grown;
        buffer->size = size;
    }
    memcpy(buffer->text, data, length);
    buffer->text[length] = '\0';
    return buffer->text;
}

/* The line number is result->lines, which range_read has already raised for this line, so it
   counts from 1. bad goes on counting past RANGE_BAD_KEPT, so whoever reads first_bad must bound
   the index by both. */
static void keep_bad(struct range_result *result, int column, int status) {
    if (result->bad < RANGE_BAD_KEPT)
        result->first_bad[result->bad] = (struct bad_line){result->lines, column, status};
    result->bad++;
}

/* One record: both fields, or a bad line. */
static void read_record(const char *record, const struct range_job *job,
                        struct range_result *result) {
    int integer;
    double real;
    int tab = job->separator == '\t';
    /* The integer column is tried first, so a line in which both columns fail is recorded once,
       under the integer column. */
    int status = tab ? TAB_iget(record, &integer, job->int_column)
                     : CSV_iget(record, &integer, job->int_column);
    if (status != ST_OK) {
        keep_bad(result, job->int_column, status);
        return;
    }
    status =
        tab ? TAB_dget(record, &real, job->real_column) : CSV_dget(record, &real, job->real_column);
    if (status != ST_OK) {
        keep_bad(result, job->real_column, status);
        return;
    }
    /* Both additions wait until both fields have passed; adding the integer earlier would leave it
       in the sum when the real column fails. */
    exact_int_add(&result->int_sum, integer);
    exact_real_add(&result->real_sum, real);
}

void range_read(const char *data, size_t size, size_t begin, size_t end,
                const struct range_job *job, struct range_result *result) {
    /* The thread's result lives on its own stack while it reads, away from
       the cache lines of the other threads' results, and is stored once. */
    struct range_result local = *result;
    struct line_buffer buffer = {NULL, 0};
    size_t at = begin;
    /* The test is on where a line starts, and line_end is given size rather than end, so the last
       line is read whole. When a long line moves two bounds to the same offset, begin equals end
       and nothing is read. */
    while (at < end) {
        size_t length = line_end(data, size, at) - at;
        const char *record = as_record(&buffer, data + at, length);
        if (!record) {
            local.error = ENOMEM;
            break;
        }
        local.lines++;
        read_record(record, job, &local);
        at += length;
    }
    free(buffer.text);
    *result = local;
}

void range_merge(struct range_result *total, const struct range_result *part) {
    for (uint64_t i = 0; i < part->bad && i < RANGE_BAD_KEPT; i++) {
        /* With 3 bad lines in total and 4 in part, the first two of part fill slots 3 and 4 and
           the rest are only counted, making bad 7. */
        if (total->bad + i >= RANGE_BAD_KEPT) break;
        struct bad_line bad = part->first_bad[i];
        bad.line += total->lines;
        total->first_bad[total->bad + i] = bad;
    }
    total->lines += part->lines;
    total->bad += part->bad;
    exact_int_merge(&total->int_sum, &part->int_sum);
    exact_real_merge(&total->real_sum, &part->real_sum);
    /* The earliest error in merge order is the one kept. */
    if (!total->error) total->error = part->error;
}

int range_report(const struct range_result *result, uint64_t skipped, const struct range_job *job,
                 char *out, size_t size) {
    char integer[41];
    exact_int_text(&result->int_sum, integer);
    double real = exact_real_value(&result->real_sum);
    size_t used = 0;
    int n = snprintf(out, size,
                     "lines %" PRIu64 " (after %" PRIu64 " skipped), good %" PRIu64 ", bad %" PRIu64
                     "\n"
                     "column %d (integers) sums to %s\n"
                     "column %d (reals) sums to %.17g (%a)\n",
                     result->lines, skipped, result->lines - result->bad, result->bad,
                     job->int_column, integer, job->real_column, real, real);
    /* n is the length of the latest piece, not yet in used; each round adds it before writing, and
       the return adds the last one. */
    for (uint64_t i = 0; n >= 0 && i < result->bad && i < RANGE_BAD_KEPT; i++) {
        used += (size_t)n;
        const struct bad_line *bad = &result->first_bad[i];
        /* Once out is full, snprintf gets size 0 and writes nothing but still returns the length,
           so the total is that of the whole report. */
        n = snprintf(used < size ? out + used : NULL, used < size ? size - used : 0,
                     "bad line %" PRIu64 ": column %d: %s\n", bad->line + skipped, bad->column,
                     colvane_status_name(bad->status));
    }
    return n < 0 ? n : (int)(used + (size_t)n);
}
