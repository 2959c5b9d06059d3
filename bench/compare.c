/* SPDX-License-Identifier: MIT */
/* compare: two builds of the library side by side in one process, on the
   records of records.c, so that a change is timed against what it changed with
   the machine in the same state. Each build is loaded with dlopen; the
   measures take turns between them, round after round, and each keeps its
   fastest loop.

     compare OLD.so NEW.so [rounds]

   Output, one line per measure: ns per call of OLD, of NEW, and NEW / OLD; a
   measure whose results differ between the builds is marked. Linux and other
   POSIX systems only. */
#define _POSIX_C_SOURCE 200809L

#include "records.h"

#include <dlfcn.h>
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

typedef struct {
    int (*count)(const char *);
    int (*sget)(const char *, char *, int);
    int (*iget)(const char *, int *, int);
    int (*dget)(const char *, double *, int);
} Build;

static double now_ns(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec * 1e9 + (double)ts.tv_nsec;
}

static void *symbol(void *lib, const char *name) {
    void *p = dlsym(lib, name);
    if (!p) {
        fprintf(stderr, "compare: %s: %s\n", name, dlerror());
        exit(2);
    }
    return p;
}

static Build load(const char *path) {
    void *lib = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        fprintf(stderr, "compare: %s\n", dlerror());
        exit(2);
    }
    Build b;
    *(void **)&b.count = symbol(lib, "TAB_count");
    *(void **)&b.sget = symbol(lib, "TAB_sget");
    *(void **)&b.iget = symbol(lib, "TAB_iget");
    *(void **)&b.dget = symbol(lib, "TAB_dget");
    return b;
}

enum { COUNT, SGET, SGET_ALL, IGET, DGET, MEASURES };
static const char *const measure_names[MEASURES] = {
    "TAB_count", "TAB_sget middle", "TAB_sget every field", "TAB_iget 1", "TAB_dget 1"};

/* One loop of a measure over the shape's records, repeated `laps` times; the
   results are folded into *hash. */
static double time_loop(const Build *b, const BenchShape *s, int m, int laps, char *out,
                        uint64_t *hash) {
    uint64_t h = 0;
    const int mid = (s->fields + 1) / 2;
    double t = now_ns();
    for (int lap = 0; lap < laps; ++lap)
        for (int i = 0; i < BENCH_RECORDS; ++i) {
            const char *r = s->recs[i];
            int v = 0;
            double d = 0;
            switch (m) {
            case COUNT:
                h = h * 3 + (uint64_t)(int64_t)b->count(r);
                break;
            case SGET:
                h = h * 3 + (uint64_t)(int64_t)b->sget(r, out, mid) + (unsigned char)out[0];
                break;
            case SGET_ALL:
                for (int n = 1; n <= s->fields; ++n)
                    h = h * 3 + (uint64_t)(int64_t)b->sget(r, out, n) + (unsigned char)out[0];
                break;
            case IGET:
                h = h * 3 + (uint64_t)(int64_t)b->iget(r, &v, 1) + (uint32_t)v;
                break;
            default:
                h = h * 3 + (uint64_t)(int64_t)b->dget(r, &d, 1);
                memcpy(&v, &d, sizeof v);
                h += (uint32_t)v;
                break;
            }
        }
    t = now_ns() - t;
    *hash = h;
    return t / ((double)laps * BENCH_RECORDS);
}

int main(int argc, char **argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: compare OLD.so NEW.so [rounds]\n");
        return 2;
    }
    const Build builds[2] = {load(argv[1]), load(argv[2])};
    const int rounds = argc > 3 ? atoi(argv[3]) : 15;
    BenchShape shapes[BENCH_SHAPES];
    if (bench_shapes_make(shapes) != 0) return 2;
    static char out[1 << 16];
    printf("%-8s %-22s %10s %10s %9s\n", "shape", "measure", "old ns", "new ns", "new/old");
    for (int s = 0; s < BENCH_SHAPES; ++s) {
        /* About 256 KB of records a loop. */
        const int laps = (int)(262144 / (shapes[s].bytes + 1)) + 1;
        for (int m = 0; m < MEASURES; ++m) {
            double best[2] = {1e30, 1e30};
            uint64_t hash[2] = {0, 0};
            for (int r = 0; r < rounds; ++r)
                for (int b = 0; b < 2; ++b) {
                    const double ns = time_loop(&builds[b], &shapes[s], m, laps, out, &hash[b]);
                    if (ns < best[b]) best[b] = ns;
                }
            printf("%-8s %-22s %10.2f %10.2f %9.2f%s\n", shapes[s].name, measure_names[m], best[0],
                   best[1], best[1] / best[0], hash[0] == hash[1] ? "" : "  (results differ)");
        }
    }
    bench_shapes_free(shapes);
    return 0;
}
