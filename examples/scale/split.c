/* SPDX-License-Identifier: MIT */
#include "split.h"

#include <errno.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdlib.h>

size_t split_piece_count(size_t span, size_t piece_bytes, size_t threads) {
    size_t step = piece_bytes ? piece_bytes : 1;
    size_t pieces = span / step + (span % step != 0);
    if (pieces > SPLIT_MAX_PIECES) pieces = SPLIT_MAX_PIECES;
    if (pieces < threads) pieces = threads;
    return pieces ? pieces : 1;
}

void split_at_lines(const char *data, size_t size, size_t start, size_t parts, size_t *bounds) {
    size_t span = size - start;
    for (size_t i = 0; i < parts; i++) /* start + span * i / parts, without overflow */
        bounds[i] = line_start(data, size, start + span / parts * i + span % parts * i / parts);
    bounds[parts] = size;
}

/* What the threads share: the ranges, and the index of the next one to take. */
struct range_queue {
    const char *data;
    size_t size, parts;
    const size_t *bounds;
    const struct range_job *job;
    struct range_result *results;
    atomic_size_t next;
};

/* Takes ranges until none is left; each result is written by one thread only. */
static void *run_queue(void *argument) {
    struct range_queue *queue = argument;
    for (;;) {
        size_t i = atomic_fetch_add_explicit(&queue->next, 1, memory_order_relaxed);
        if (i >= queue->parts) return NULL;
        range_read(queue->data, queue->size, queue->bounds[i], queue->bounds[i + 1], queue->job,
                   &queue->results[i]);
    }
}

int read_ranges(const char *data, size_t size, const size_t *bounds, size_t parts, size_t threads,
                const struct range_job *job, struct range_result *results,
                struct range_result *total) {
    if (threads > parts) threads = parts;
    if (threads == 0) threads = 1;
    struct range_queue queue = {data, size, parts, bounds, job, results, 0};
    pthread_t *started_threads = calloc(threads, sizeof *started_threads);
    int error = started_threads ? 0 : ENOMEM;
    size_t started = 0;
    for (; !error && started < threads; started++) {
        error = pthread_create(&started_threads[started], NULL, run_queue, &queue);
        if (error) break;
    }
    /* pthread_join orders every result before the merge. */
    for (size_t i = 0; i < started; i++) pthread_join(started_threads[i], NULL);
    for (size_t i = 0; !error && i < parts; i++) range_merge(total, &results[i]);
    free(started_threads);
    return error;
}
