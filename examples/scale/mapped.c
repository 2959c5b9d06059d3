/* SPDX-License-Identifier: MIT */
/* A file of more than 2 GiB has a size that fits off_t on 32-bit systems too. */
#define _FILE_OFFSET_BITS 64
#include "mapped.h"

#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

int map_file(const char *path, struct mapped_file *file) {
    file->data = NULL;
    file->size = 0;
    int fd = open(path, O_RDONLY);
    if (fd < 0) return errno;
    struct stat st;
    int error = 0;
    if (fstat(fd, &st) != 0) {
        error = errno;
    } else if ((uintmax_t)st.st_size > SIZE_MAX) {
        error = EFBIG;
    } else if (st.st_size > 0) {
        size_t size = (size_t)st.st_size;
        void *data = mmap(NULL, size, PROT_READ, MAP_SHARED, fd, 0);
        if (data == MAP_FAILED) {
            error = errno;
        } else {
            file->data = data;
            file->size = size;
        }
    }
    close(fd); /* the mapping stays */
    return error;
}

void unmap_file(struct mapped_file *file) {
    if (file->data) munmap((void *)file->data, file->size);
    file->data = NULL;
    file->size = 0;
}
