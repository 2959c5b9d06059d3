/* SPDX-License-Identifier: MIT */
/* A whole file mapped into memory, read-only (POSIX mmap). Pages come from the
   page cache as they are first touched, so each thread brings in the part it
   reads. */
#ifndef COLVANE_SCALE_MAPPED_H
#define COLVANE_SCALE_MAPPED_H

#include <stddef.h>

struct mapped_file {
    const char *data; /* NULL for an empty file */
    size_t size;
};

/* Returns 0, or the errno of the failure (EFBIG: too big for the address space). */
int map_file(const char *path, struct mapped_file *file);
void unmap_file(struct mapped_file *file);

#endif
