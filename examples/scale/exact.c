/* SPDX-License-Identifier: MIT */
#include "exact.h"

#include <math.h>
#include <string.h>

/* ---- integers: a 128-bit two's complement total in two words ---- */

void exact_int_add(struct exact_int *sum, int64_t value) {
    uint64_t add = (uint64_t)value; /* the low word of value, sign-extended */
    uint64_t low = sum->low + add;
    int64_t carry = low < add ? 1 : 0;
    sum->low = low;
    sum->high += carry + (value < 0 ? -1 : 0);
}

void exact_int_merge(struct exact_int *sum, const struct exact_int *part) {
    uint64_t low = sum->low + part->low;
    sum->high += part->high + (low < part->low ? 1 : 0);
    sum->low = low;
}

void exact_int_text(const struct exact_int *sum, char out[41]) {
    /* The magnitude, as four 32-bit digits in base 2^32, most significant first. */
    uint64_t low = sum->low, high = (uint64_t)sum->high;
    int negative = sum->high < 0;
    if (negative) {
        low = ~low + 1;
        high = ~high + (low == 0 ? 1 : 0);
    }
    uint32_t digit[4] = {(uint32_t)(high >> 32), (uint32_t)high, (uint32_t)(low >> 32),
                         (uint32_t)low};
    char reversed[40];
    size_t n = 0;
    do { /* divide by 10, long division from the top */
        uint64_t rest = 0;
        int nonzero = 0;
        for (int i = 0; i < 4; i++) {
            uint64_t part = (rest << 32) | digit[i];
            digit[i] = (uint32_t)(part / 10);
            rest = part % 10;
            nonzero |= digit[i] != 0;
        }
        reversed[n++] = (char)('0' + rest);
        if (!nonzero) break;
    } while (n < sizeof reversed);
    size_t k = 0;
    if (negative) out[k++] = '-';
    while (n > 0) out[k++] = reversed[--n];
    out[k] = '\0';
}

/* ---- reals: fixed point over the whole double range ---- */

enum { PASS_EVERY = 1 << 28 };
static const uint64_t low32 = 0xFFFFFFFFu;

/* Passes every limb's carry up, so that each limb but the top one holds 0 to
   2^32 - 1; the top limb takes the sign. An int64_t limb never nears overflow:
   each addition adds less than 2^33 to a limb, and this runs after 2^28 of
   them. (limb - low) is a multiple of 2^32, so the division is exact; no
   shift of a negative number is needed. */
static void exact_real_normalize(struct exact_real *sum) {
    for (int i = 0; i + 1 < EXACT_LIMBS; i++) {
        int64_t low = (int64_t)((uint64_t)sum->limb[i] & low32);
        sum->limb[i + 1] += (sum->limb[i] - low) / ((int64_t)1 << 32);
        sum->limb[i] = low;
    }
    sum->pending = 0;
}

void exact_real_add(struct exact_real *sum, double value) {
    uint64_t bits;
    memcpy(&bits, &value, sizeof bits);
    int negative = (int)(bits >> 63);
    unsigned exponent = (unsigned)(bits >> 52) & 0x7FF;
    uint64_t mantissa = bits & ((UINT64_C(1) << 52) - 1);
    if (exponent == 0x7FF) { /* infinity or NaN */
        if (mantissa != 0)
            sum->nan = 1;
        else if (negative)
            sum->negative_infinity = 1;
        else
            sum->positive_infinity = 1;
        return;
    }
    /* value = mantissa * 2^(q - 1074), q >= 0: bit q of the fixed point. */
    unsigned q = exponent == 0 ? 0 : exponent - 1;
    if (exponent != 0) mantissa |= UINT64_C(1) << 52;
    if (mantissa == 0) return;
    unsigned limb = q / 32, shift = q % 32;
    /* The mantissa's 53 bits, shifted into place, cover three limbs; the two
       halves are shifted apart so that no bit leaves the 64-bit word. */
    uint64_t lower = (mantissa & low32) << shift, upper = (mantissa >> 32) << shift;
    int64_t piece[3] = {(int64_t)(lower & low32), (int64_t)((lower >> 32) + (upper & low32)),
                        (int64_t)(upper >> 32)};
    for (int k = 0; k < 3; k++) sum->limb[limb + (unsigned)k] += negative ? -piece[k] : piece[k];
    if (++sum->pending == PASS_EVERY) exact_real_normalize(sum);
}

void exact_real_merge(struct exact_real *sum, const struct exact_real *part) {
    struct exact_real other = *part;
    exact_real_normalize(&other);
    exact_real_normalize(sum);
    for (int i = 0; i < EXACT_LIMBS; i++) sum->limb[i] += other.limb[i];
    sum->pending = 2; /* each limb now holds less than two additions' worth */
    sum->positive_infinity |= other.positive_infinity;
    sum->negative_infinity |= other.negative_infinity;
    sum->nan |= other.nan;
}

/* Rounds the magnitude held in normalized limbs (each 0 to 2^32 - 1) to the
   nearest double, ties to even. */
static double round_magnitude(const int64_t *limb) {
    int top = EXACT_LIMBS - 1;
    while (top >= 0 && limb[top] == 0) top--;
    if (top < 0) return 0.0;
    int bit = 31; /* the leading bit of the top limb */
    while (!((uint64_t)limb[top] >> bit)) bit--;
    /* The 64 bits from the leading one down, and whether any bit below is set. */
    uint64_t below1 = top >= 1 ? (uint64_t)limb[top - 1] : 0;
    uint64_t below2 = top >= 2 ? (uint64_t)limb[top - 2] : 0;
    uint64_t window =
        ((((uint64_t)limb[top] << 32) | below1) << (31 - bit)) | (below2 >> (bit + 1));
    int sticky = (below2 & ((UINT64_C(1) << (bit + 1)) - 1)) != 0;
    for (int i = top - 3; i >= 0 && !sticky; i--) sticky = limb[i] != 0;
    /* Keep 53 bits. Below 2^-1022 the value has at most 52 bits above 2^-1074,
       all within those 53, so a subnormal is exact and nothing is rounded. */
    uint64_t kept = window >> 11, rest = window & 0x7FF, half = 0x400;
    if (rest > half || (rest == half && (sticky || (kept & 1)))) kept++;
    int leading = 32 * top + bit - 1074; /* the exponent of the leading one */
    /* kept * 2^(leading - 52); a carry out of the 53 bits (kept = 2^53) is
       still exact in a double, and ldexp gives infinity beyond the range. */
    return ldexp((double)kept, leading - 52);
}

double exact_real_value(const struct exact_real *sum) {
    if (sum->nan || (sum->positive_infinity && sum->negative_infinity)) return NAN;
    if (sum->positive_infinity) return INFINITY;
    if (sum->negative_infinity) return -INFINITY;
    struct exact_real copy = *sum;
    exact_real_normalize(&copy);
    int negative = copy.limb[EXACT_LIMBS - 1] < 0;
    if (negative) { /* take the magnitude: negate every limb and pass the carries again */
        for (int i = 0; i < EXACT_LIMBS; i++) copy.limb[i] = -copy.limb[i];
        exact_real_normalize(&copy);
    }
    double magnitude = round_magnitude(copy.limb);
    return negative ? -magnitude : magnitude;
}
