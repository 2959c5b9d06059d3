/* SPDX-License-Identifier: MIT */
/* Cutting a file into pieces and reading them on a few threads. */
#ifndef COLVANE_SCALE_SPLIT_H
#define COLVANE_SCALE_SPLIT_H

#include "ranges.h"

#include <stddef.h>

/* The default size of a piece, and the most pieces a file is cut into. */
enum { SPLIT_PIECE_BYTES = 8 << 20, SPLIT_MAX_PIECES = 1 << 16 };

/* How many pieces span bytes are cut into: one per piece_bytes (at least 1),
   at least threads, at most SPLIT_MAX_PIECES (or threads, if more). */
size_t split_piece_count(size_t span, size_t piece_bytes, size_t threads);

/* bounds[0..parts]: parts ranges of about the same size from start to size,
   each bound moved to a line start (line_start), bounds[parts] = size. */
void split_at_lines(const char *data, size_t size, size_t start, size_t parts, size_t *bounds);

/* Reads range i (bounds[i] to bounds[i + 1]) into results[i], which must be
   all zero, on threads threads (at most parts) that each take the next range
   not yet taken, and merges the results in order into *total. Returns 0, or
   the errno of a thread that could not be started (then *total is left as it
   was). */
int read_ranges(const char *data, size_t size, const size_t *bounds, size_t parts, size_t threads,
                const struct range_job *job, struct range_result *results,
                struct range_result *total);

#endif
