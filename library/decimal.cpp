// SPDX-License-Identifier: MIT
// The exact decimal algorithm: text to double by decimal arithmetic on up to
// 800 digits, for the numbers that the fast road leaves.
#include "real.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace colvane {

namespace {

// Decimal to double by exact decimal arithmetic: the digits are shifted by
// powers of two until the value lies in [1/2, 1), then 53 bits are taken and
// rounded to nearest, ties to even. Integer operations only, so the result is
// the same on every platform and in every rounding mode. 800 digits are enough
// to decide any rounding; a digit dropped past them is remembered as `sticky`.
struct Decimal {
    static constexpr int cap = 800;
    unsigned char d[cap]; // digit values, most significant first, no leading zeros
    int nd = 0;           // digits held
    long long dp = 0;     // the value is 0.d[0]d[1]... times 10^dp
    bool sticky = false;  // a non-zero digit was dropped after d[nd - 1]
};

void trim(Decimal &a) {
    while (a.nd > 0 && a.d[a.nd - 1] == 0) --a.nd;
    if (a.nd == 0) a.dp = 0;
}

// Parses digits, an optional full stop and an optional exponent. Returns false
// when there is no digit.
bool read_decimal(const char *s, Decimal &a) {
    bool dot = false, digits = false;
    for (;; ++s) {
        if (*s == '.' && !dot) {
            dot = true;
        } else if (is_digit(*s)) {
            digits = true;
            unsigned char v = static_cast<unsigned char>(*s - '0');
            if (a.nd == 0 && v == 0) {
                if (dot) --a.dp;
                continue;
            }
            if (!dot) ++a.dp;
            if (a.nd < Decimal::cap)
                a.d[a.nd++] = v;
            else if (v != 0)
                a.sticky = true;
        } else {
            break;
        }
    }
    if (!digits) return false;
    a.dp += exponent_at(s);
    trim(a);
    return true;
}

constexpr int max_shift = 60; // so that a digit shifted left still fits in 64 bits

// a = a * 2^k, 0 < k <= max_shift.
void shift_left(Decimal &a, int k) {
    unsigned char out[Decimal::cap + 20];
    int w = Decimal::cap + 20;
    std::uint64_t n = 0;
    for (int r = a.nd - 1; r >= 0; --r) {
        n += static_cast<std::uint64_t>(a.d[r]) << k;
        out[--w] = static_cast<unsigned char>(n % 10);
        n /= 10;
    }
    for (; n > 0; n /= 10) out[--w] = static_cast<unsigned char>(n % 10);
    int total = Decimal::cap + 20 - w;
    a.dp += total - a.nd;
    a.nd = total < Decimal::cap ? total : Decimal::cap;
    for (int i = a.nd; i < total; ++i)
        if (out[w + i] != 0) a.sticky = true;
    std::memcpy(a.d, out + w, static_cast<std::size_t>(a.nd));
    trim(a);
}

// a = a / 2^k, 0 < k <= max_shift.
void shift_right(Decimal &a, int k) {
    if (a.nd == 0) return;
    int r = 0, w = 0;
    std::uint64_t n = 0;
    for (; (n >> k) == 0; ++r) {
        if (r >= a.nd) {
            while ((n >> k) == 0) {
                n *= 10;
                ++r;
            }
            break;
        }
        n = n * 10 + a.d[r];
    }
    a.dp -= r - 1;
    const std::uint64_t mask = (std::uint64_t{1} << k) - 1;
    for (; r < a.nd; ++r) {
        a.d[w++] = static_cast<unsigned char>(n >> k);
        n = (n & mask) * 10 + a.d[r];
    }
    for (; n > 0; n = (n & mask) * 10) {
        if (w < Decimal::cap)
            a.d[w++] = static_cast<unsigned char>(n >> k);
        else if ((n >> k) != 0)
            a.sticky = true;
    }
    a.nd = w;
    trim(a);
}

void shift(Decimal &a, int k) {
    for (; k > max_shift; k -= max_shift) shift_left(a, max_shift);
    for (; k < -max_shift; k += max_shift) shift_right(a, max_shift);
    if (k > 0) shift_left(a, k);
    if (k < 0) shift_right(a, -k);
}

// The integer part of a, rounded to nearest with ties to even.
std::uint64_t rounded_integer(const Decimal &a) {
    std::uint64_t n = 0;
    int i = 0;
    for (; i < a.dp && i < a.nd; ++i) n = n * 10 + a.d[i];
    for (; i < a.dp; ++i) n *= 10;
    int cut = static_cast<int>(a.dp);
    if (cut >= 0 && cut < a.nd) {
        bool half = a.d[cut] == 5 && cut + 1 == a.nd && !a.sticky;
        if (half ? (cut > 0 && a.d[cut - 1] % 2 != 0) : a.d[cut] >= 5) ++n;
    }
    return n;
}

// Decimal digits that the shifts by 2^n below move across, for n = 0, 1, ...
constexpr int shift_for_digits[] = {1, 3, 6, 9, 13, 16, 19, 23, 26};

double decimal_to_double(Decimal &a) {
    constexpr int mant_bits = 52, bias = -1023;
    constexpr std::uint64_t inf_bits = 0x7FFull << mant_bits;
    if (a.nd == 0) return 0.0;
    if (a.dp > 310) return std::bit_cast<double>(inf_bits);
    if (a.dp < -330) return 0.0;
    constexpr int steps = sizeof shift_for_digits / sizeof shift_for_digits[0];
    int exp = 0;
    while (a.dp > 0) {
        int n = a.dp >= steps ? 27 : shift_for_digits[static_cast<int>(a.dp)];
        shift(a, -n);
        exp += n;
    }
    while (a.dp < 0 || (a.dp == 0 && a.d[0] < 5)) {
        int n = -a.dp >= steps ? 27 : shift_for_digits[static_cast<int>(-a.dp)];
        shift(a, n);
        exp -= n;
    }
    --exp; // the value is now in [1/2, 1): as a binary fraction, in [1, 2) times 2^exp
    if (exp < bias + 1) {
        int n = bias + 1 - exp;
        shift(a, -n);
        exp += n;
    }
    if (exp - bias >= 0x7FF) return std::bit_cast<double>(inf_bits);
    shift(a, mant_bits + 1);
    std::uint64_t mant = rounded_integer(a);
    if (mant == std::uint64_t{2} << mant_bits) {
        mant >>= 1;
        if (++exp - bias >= 0x7FF) return std::bit_cast<double>(inf_bits);
    }
    if ((mant & (std::uint64_t{1} << mant_bits)) == 0) exp = bias; // subnormal
    std::uint64_t bits = (mant & ((std::uint64_t{1} << mant_bits) - 1)) |
                         (static_cast<std::uint64_t>(exp - bias) & 0x7FF) << mant_bits;
    return std::bit_cast<double>(bits);
}

} // namespace

bool exact_real(const char *s, double *v) {
    Decimal a;
    if (!read_decimal(s, a)) return false;
    *v = decimal_to_double(a);
    return true;
}

} // namespace colvane
