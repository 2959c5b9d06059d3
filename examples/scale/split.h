/* SPDX-License-Identifier: MIT */
/* Cutting a file into ranges and reading them on threads of their own. */
#ifndef COLVANE_SCALE_SPLIT_H
#define COLVANE_SCALE_SPLIT_H

#include "ranges.h"

#include <stddef.h>

/* bounds[0..parts]: parts ranges of about the same size from start to size,
   each bound moved to a line start (line_start), bounds[parts] = size. */
void split_at_lines(const char *data, size_t size, size_t start, size_t parts, size_t *bounds);

/* Reads range i (bounds[i] to bounds[i + 1]) on thread i into results[i],
   which must be all zero, and merges them in order into *total. Returns 0, or
   the errno of a thread that could not be started (then *total is left
   as it was). */
int read_ranges(const char *data, size_t size, const size_t *bounds, size_t parts,
                const struct range_job *job, struct range_result *results,
                struct range_result *total);

#endif
