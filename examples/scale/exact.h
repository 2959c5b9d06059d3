/* SPDX-License-Identifier: MIT */
/* Exact sums, so that a column's total does not depend on how the file was
   split or in which order the parts were combined.

   exact_int adds 64-bit integers into a 128-bit two's complement total.

   exact_real adds doubles with no rounding at all. Every finite double is an
   integer multiple of 2^-1074 (the smallest subnormal) below 2^1024, so a
   fixed-point number of 32-bit limbs, limb i worth 2^(32 i - 1074), holds any
   sum of them exactly: EXACT_LIMBS limbs reach 2^1166, room for 2^141 maximal
   doubles. Each limb is kept in an int64_t, so an addition only adds a double's
   53 bits into the three limbs they cover, with no carry; the carries are
   passed up once every 2^28 additions (exact_real_normalize), long before a
   limb could overflow. The sum is rounded once, when it is read, to the
   nearest double, ties to even (exact_real_value): the same double whatever
   the order of the additions and merges. Infinities are counted aside: the
   sum is NaN when both signs were added (or a NaN was), otherwise the
   infinity added. An exact zero reads as +0. */
#ifndef COLVANE_SCALE_EXACT_H
#define COLVANE_SCALE_EXACT_H

#include <stddef.h>
#include <stdint.h>

struct exact_int {
    uint64_t low;
    int64_t high;
};

enum { EXACT_LIMBS = 70 };

struct exact_real {
    int64_t limb[EXACT_LIMBS]; /* the value is the sum of limb[i] * 2^(32 i - 1074) */
    uint32_t pending;          /* additions since the carries were last passed up */
    uint32_t positive_infinity, negative_infinity, nan; /* 1 once seen */
};

/* An all-zero struct is the empty sum, for both. */
void exact_int_add(struct exact_int *sum, int64_t value);
void exact_int_merge(struct exact_int *sum, const struct exact_int *part);
/* Writes the decimal text of the sum (at most 41 bytes with its NUL). */
void exact_int_text(const struct exact_int *sum, char out[41]);

void exact_real_add(struct exact_real *sum, double value);
void exact_real_merge(struct exact_real *sum, const struct exact_real *part);
/* The exact sum rounded to the nearest double, ties to even. */
double exact_real_value(const struct exact_real *sum);

#endif
