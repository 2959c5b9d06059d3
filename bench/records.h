/* SPDX-License-Identifier: MIT */
/* The records that colvane_bench (bench.cpp) and the timing program (timing.c)
   time: five shapes of tab-separated records, made from a fixed seed by this
   one generator in plain C (records.c), so that both programs, and every
   platform and toolchain, time byte-identical records. */
#ifndef COLVANE_BENCH_RECORDS_H
#define COLVANE_BENCH_RECORDS_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The shapes, in this order:
   lines   like lines of a real data file: an id, then a mix of integers,
           thousands-comma numbers, reals, quoted and plain text; about 230
           bytes, 20 fields, CR LF;
   short   5 short fields, one of them empty;
   wide    200 fields of 4 digits or 5 letters;
   quoted  one quoted field of about 3.7 KB with doubled quotes and tabs inside;
   reals   10 reals in four forms (123.456, -12.5e3, 1,234.50, 0.001) that take
           turns from record to record, so that field 1 is each form in turn.
   Each shape has BENCH_RECORDS records (a power of two, so that a loop can step
   through them with a mask); a program takes them in turn, so that no branch
   pattern of a single record is learnt. */
enum { BENCH_SHAPES = 5, BENCH_RECORDS = 16 };

typedef struct {
    const char *name; /* lines, short, wide, quoted, reals */
    int fields;
    const char *recs[BENCH_RECORDS]; /* each ends in its NUL, inside text */
    char *text;                      /* the records one after the other */
    size_t bytes;                    /* of all records, the NULs left out */
} BenchShape;

/* Makes every shape's records into shapes[0..BENCH_SHAPES), always the same
   bytes. Returns 0, or -1 when memory ran out (nothing is left to free then). */
int bench_shapes_make(BenchShape shapes[BENCH_SHAPES]);

/* Frees what bench_shapes_make made. */
void bench_shapes_free(BenchShape shapes[BENCH_SHAPES]);

#ifdef __cplusplus
}
#endif

#endif
