// SPDX-License-Identifier: MIT
// This is the simple decimal conversion: the digits held as a decimal number
// are shifted by powers of two, in decimal arithmetic on up to 800 digits,
// until the binary exponent and the 53 bits of the mantissa can be read off
// them. It decides every number that the Eisel-Lemire algorithm
// (fast_real.cpp) leaves, reading the digits that the parsed form points to.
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

// The digits of n, commas skipped, with the decimal point after the
// significant ones moved by n.exponent.
void read_decimal(const ParsedNumber &n, Decimal &a) {
    std::int64_t significant = 0;
    const char *const runs[][2] = {{n.whole, n.whole_end}, {n.fraction, n.fraction_end}};
    for (const auto &run : runs) {
        for (const char *p = run[0]; p < run[1]; ++p) {
            if (!is_digit(*p)) continue; // a comma
            const auto v = static_cast<unsigned char>(*p - '0');
            if (significant == 0 && v == 0) continue;
            ++significant;
            if (a.nd < Decimal::cap)
                a.d[a.nd++] = v;
            else if (v != 0)
                a.sticky = true;
        }
    }
    a.dp = significant + n.exponent;
    trim(a);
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

// The shift that moves a value of n decimal digits (n = a.dp) nearer to
// [1/2, 1) without passing it: by 2^k for the largest k with 2^k < 10^n (1
// for n = 0), and by 2^many_digits_shift for 9 digits or more.
constexpr int shift_for_digits[] = {1, 3, 6, 9, 13, 16, 19, 23, 26};
constexpr int many_digits_shift = 27;

double decimal_to_double(Decimal &a) {
    constexpr int mant_bits = 52, bias = -1023;
    constexpr std::uint64_t inf_bits = 0x7FFull << mant_bits;
    if (a.nd == 0) return 0.0;
    if (a.dp > 310) return std::bit_cast<double>(inf_bits);
    if (a.dp < -330) return 0.0;
    constexpr int steps = sizeof shift_for_digits / sizeof shift_for_digits[0];
    int exp = 0;
    while (a.dp > 0) {
        int n = a.dp >= steps ? many_digits_shift : shift_for_digits[static_cast<int>(a.dp)];
        shift(a, -n);
        exp += n;
    }
    while (a.dp < 0 || (a.dp == 0 && a.d[0] < 5)) {
        int n = -a.dp >= steps ? many_digits_shift : shift_for_digits[static_cast<int>(-a.dp)];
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

double exact_real(std::uint64_t w, std::int64_t q) {
    Decimal a;
    char digits[20];
    int n = 0;
    for (; w != 0; w /= 10) digits[n++] = static_cast<char>(w % 10);
    while (n > 0) a.d[a.nd++] = static_cast<unsigned char>(digits[--n]);
    a.dp = a.nd + q;
    trim(a);
    return decimal_to_double(a);
}

double exact_real(const ParsedNumber &n) {
    Decimal a;
    read_decimal(n, a);
    return decimal_to_double(a);
}

} // namespace colvane
