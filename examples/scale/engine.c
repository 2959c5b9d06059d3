/* SPDX-License-Identifier: MIT */
/* The range reader as a shared library, for an engine that runs one task per
   byte range in processes of its own (dask_sum.py loads it with ctypes). Each
   call reads a whole range; the engine only moves the results, as opaque
   bytes of scale_result_size(), and merges them in the file's order.

   Plain integers at the boundary, so that ctypes needs no struct layout. */
#include "mapped.h"
#include "ranges.h"

#include <errno.h>
#include <stdint.h>
#include <string.h>

#if defined(__GNUC__)
#define SCALE_EXPORT __attribute__((visibility("default")))
#else
#define SCALE_EXPORT
#endif

SCALE_EXPORT size_t scale_result_size(void) { return sizeof(struct range_result); }

/* Reads the lines of path that start at offsets begin to end - 1, after
   moving both to line starts as the threads of scale_sum do, into *result (of
   scale_result_size() bytes, overwritten). Returns 0 or an errno value. */
SCALE_EXPORT int scale_read_file_range(const char *path, uint64_t begin, uint64_t end,
                                       int separator, int int_column, int real_column,
                                       void *result) {
    struct range_result *out = result;
    memset(out, 0, sizeof *out);
    struct mapped_file file;
    int error = map_file(path, &file);
    if (error) return out->error = error;
    size_t first = begin < file.size ? (size_t)begin : file.size;
    size_t last = end < file.size ? (size_t)end : file.size;
    struct range_job job = {separator, int_column, real_column};
    range_read(file.data, file.size, line_start(file.data, file.size, first),
               line_start(file.data, file.size, last), &job, out);
    unmap_file(&file);
    return out->error;
}

/* Merges part, the range just after those in *total, into *total. */
SCALE_EXPORT void scale_merge(void *total, const void *part) { range_merge(total, part); }

/* The report scale_sum prints, into out (size bytes); returns its length. */
SCALE_EXPORT int scale_report(const void *result, uint64_t skipped, int separator, int int_column,
                              int real_column, char *out, size_t size) {
    struct range_job job = {separator, int_column, real_column};
    return range_report(result, skipped, &job, out, size);
}
