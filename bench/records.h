/* SPDX-License-Identifier: MIT */
/* The records that the timing program (timing.c) times: two sets of
   tab-separated records, made from fixed seeds by this one generator in plain
   C (records.c), so that every platform and toolchain times byte-identical
   records at the same offsets from a 64-byte boundary. */
#ifndef COLVANE_BENCH_RECORDS_H
#define COLVANE_BENCH_RECORDS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The shapes, in this order, each with the set it belongs to and its role in
   the set's table.

   Set "columns", each column one kind, 16 records a shape:
     lines          (LINES) like lines of a real data file: an id, then a mix of
                    integers, thousands-comma numbers, reals, quoted and plain
                    text, the same kind in the same column of every record;
                    about 230 bytes, 20 fields, CR LF;
     short          (ONE_BLOCK) 5 short fields, one of them empty;
     wide           200 fields of 4 digits or 5 letters;
     quoted         (LONG_QUOTED) one quoted field of about 3.7 KB with doubled
                    quotes and tabs inside;
     reals          10 reals in four forms (123.456, -12.5e3, 1,234.50, 0.001)
                    that take turns from record to record.
   Set "varied", each field's kind drawn at random, record by record:
     varied         (LINES) 4,096 records of 20 fields, each an integer, an
                    integer with thousands commas, a real, quoted text or text;
                    about 270 bytes on average, LF;
     varied-short   (ONE_BLOCK) 4,096 records of such fields, as many as fit in
                    63 bytes with the LF;
     varied-quoted  (LONG_QUOTED) 16 records of one quoted field of 2,200 bytes
                    with 30 doubled quotes at random places and tabs inside.

   The records of a ONE_BLOCK shape each start on a 64-byte boundary, so that
   each is one block for every kit; the other shapes' records follow one
   another. */
enum { BENCH_SHAPES = 8 };
enum { BENCH_LINES, BENCH_ONE_BLOCK, BENCH_LONG_QUOTED, BENCH_OTHER };

/* The kind of each field, one letter a field in kinds[i]: */
#define BENCH_INTEGER 'i' /* digits, maybe a minus sign */
#define BENCH_GROUPED 'c' /* an integer with thousands commas, maybe quoted */
#define BENCH_REAL 'r'    /* a real: point, exponent or thousands commas */
#define BENCH_QUOTED 'q'  /* quoted text */
#define BENCH_TEXT 't'    /* text */
#define BENCH_EMPTY 'e'   /* nothing */

typedef struct {
    const char *set;  /* columns, varied */
    const char *name; /* as above */
    int role;         /* BENCH_LINES ... BENCH_OTHER */
    int fields;       /* of every record, or 0 where it varies */
    int records;
    const char **recs;  /* each ends in its NUL */
    const char **kinds; /* kinds[i]: a letter for each field of recs[i] */
    size_t bytes;       /* of all records, NULs and padding left out */
    void *memory;       /* what the records and kinds live in */
} BenchShape;

/* Makes every shape's records into shapes[0..BENCH_SHAPES), always the same
   bytes. Returns 0, or -1 when memory ran out (nothing is left to free then). */
int bench_shapes_make(BenchShape shapes[BENCH_SHAPES]);

/* Frees what bench_shapes_make made. */
void bench_shapes_free(BenchShape shapes[BENCH_SHAPES]);

/* The next number of the generator that makes the records (splitmix64), from
   its state: the same sequence on every platform, for the timing program's
   orders too. */
uint64_t bench_random(uint64_t *state);

#ifdef __cplusplus
}
#endif

#endif
