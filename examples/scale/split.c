/* SPDX-License-Identifier: MIT */
#include "split.h"

#include <errno.h>
#include <pthread.h>
#include <stdlib.h>

void split_at_lines(const char *data, size_t size, size_t start, size_t parts, size_t *bounds) {
    size_t span = size - start;
    for (size_t i = 0; i < parts; i++) /* start + span * i / parts, without overflow */
        bounds[i] = line_start(data, size, start + span / parts * i + span % parts * i / parts);
    bounds[parts] = size;
}

struct range_task {
    const char *data;
    size_t size, begin, end;
    const struct range_job *job;
    struct range_result *result;
};

static void *run_task(void *argument) {
    struct range_task *task = argument;
    range_read(task->data, task->size, task->begin, task->end, task->job, task->result);
    return NULL;
}

int read_ranges(const char *data, size_t size, const size_t *bounds, size_t parts,
                const struct range_job *job, struct range_result *results,
                struct range_result *total) {
    struct range_task *tasks = calloc(parts, sizeof *tasks);
    pthread_t *threads = calloc(parts, sizeof *threads);
    int error = tasks && threads ? 0 : ENOMEM;
    size_t started = 0;
    for (; !error && started < parts; started++) {
        tasks[started] = (struct range_task){
            data, size, bounds[started], bounds[started + 1], job, &results[started]};
        error = pthread_create(&threads[started], NULL, run_task, &tasks[started]);
        if (error) break;
    }
    for (size_t i = 0; i < started; i++) pthread_join(threads[i], NULL);
    /* Each thread wrote its own result only; they are merged in the file's order. */
    for (size_t i = 0; !error && i < parts; i++) range_merge(total, &results[i]);
    free(tasks);
    free(threads);
    return error;
}
