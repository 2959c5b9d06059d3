// SPDX-License-Identifier: MIT
// This is the Eisel-Lemire algorithm: the double nearest w * 10^q, for at most
// 19 significant digits w, from one 64 by 128-bit product. The value is
// w * 5^q * 2^q; the product of w with the 128-bit 5^q of the table (pow5.h)
// is exact for q in [0, 55] and otherwise below the true product by less than
// 2^64, far under the bits that decide the rounding. When that error could
// still cross a rounding boundary, or the result would be subnormal or
// infinite, the algorithm gives up; a value that a double holds exactly (a
// fraction such as 12.5, whose digits 5^-q divides) is then read as it
// stands, and any other the simple decimal conversion (decimal.cpp) decides.
#include "pow5.h"
#include "real.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace colvane {

namespace {

// A double's fields: the stored mantissa bits, the bias of the exponent field,
// and the largest exponent field of a finite double (all ones is infinity).
constexpr int mantissa_bits = 52;
constexpr std::int64_t exponent_bias = 1023;
constexpr std::int64_t max_biased = 0x7FE;

// The high and low halves of a * b.
void mul64(std::uint64_t a, std::uint64_t b, std::uint64_t &hi, std::uint64_t &lo) {
#if defined(__SIZEOF_INT128__)
    unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
    hi = static_cast<std::uint64_t>(p >> 64);
    lo = static_cast<std::uint64_t>(p);
#else
    std::uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
    std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    std::uint64_t mid = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    hi = p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
    lo = (mid << 32) | (p00 & 0xFFFFFFFFu);
#endif
}

// The bits of the double nearest w * 10^q, w > 0, or false where the road
// cannot decide it.
bool scale(std::uint64_t w, std::int64_t q, std::uint64_t *bits) {
    // An integer below 2^53 is a double as it stands, in every rounding mode.
    constexpr std::uint64_t exact = std::uint64_t{1} << 53;
    std::uint64_t iw = w;
    std::int64_t iq = q;
    for (; iq > 0 && iw < exact / 10; --iq) iw *= 10;
    if (iq == 0 && iw < exact) {
        *bits = std::bit_cast<std::uint64_t>(static_cast<double>(iw));
        return true;
    }
    if (q < pow5_min || q > pow5_max) return false;
    const Pow5 &t = pow5[q - pow5_min];
    int lz = std::countl_zero(w);
    std::uint64_t wn = w << lz;
    // y2:y1:y0 = wn * (t.hi:t.lo), 192 bits with the leading one at bit 190 or 191.
    std::uint64_t a1, y0, b1, b0;
    mul64(wn, t.lo, a1, y0);
    mul64(wn, t.hi, b1, b0);
    std::uint64_t y1 = b0 + a1;
    std::uint64_t y2 = b1 + (y1 < b0);
    int top = static_cast<int>(y2 >> 63);
    int cut = 9 + top; // y2's bit `cut` is the first bit below the 53 of the mantissa
    std::uint64_t m = y2 >> (cut + 1);
    bool half = (y2 >> cut) & 1;
    std::uint64_t below = y2 & ((std::uint64_t{1} << cut) - 1);
    bool up;
    if (q >= 0 && q <= 55) {
        bool tie = half && below == 0 && y1 == 0 && y0 == 0;
        up = tie ? (m & 1) != 0 : half;
    } else {
        if (below == (std::uint64_t{1} << cut) - 1 && y1 == ~std::uint64_t{0} && y0 != 0)
            return false;
        up = half;
    }
    // The value is m * 2^e2, m in [2^52, 2^53): m is the product shifted right
    // by 128 + cut + 1 bits, and wn is w * 2^lz.
    const std::int64_t e2 = 128 + cut + 1 + t.exp + q - lz;
    std::int64_t biased = e2 + mantissa_bits + exponent_bias;
    if (biased < 1) return false; // subnormal
    m += up;
    if (m == std::uint64_t{1} << 53) {
        m >>= 1;
        ++biased;
    }
    if (biased > max_biased) return false; // infinite
    *bits = static_cast<std::uint64_t>(biased) << mantissa_bits |
            (m & ((std::uint64_t{1} << mantissa_bits) - 1));
    return true;
}

// 5^k for k in [0, 27], each below 2^63.
constexpr int max_exact_fraction = 27;
constexpr auto powers_of_five = [] {
    std::array<std::uint64_t, max_exact_fraction + 1> t{};
    std::uint64_t p = 1;
    for (auto &e : t) e = p, p *= 5;
    return t;
}();

// The bits of w * 10^q, w > 0, where a double holds it exactly: q in [-27, -1]
// with 5^-q dividing w, so that the value is m * 2^q for m = w / 5^-q, and m
// below 2^53. The truncated product of scale() leaves such a value just below
// a rounding boundary, where it cannot decide; here the double of m, exact,
// has its exponent lowered by -q (it stays far above the subnormals).
[[gnu::noinline]] bool exact_fraction(std::uint64_t w, std::int64_t q, std::uint64_t *bits) {
    if (q >= 0 || q < -max_exact_fraction) return false;
    const std::uint64_t five = powers_of_five[static_cast<std::size_t>(-q)];
    if (w % five != 0 || w / five >= std::uint64_t{1} << 53) return false;
    const double m = static_cast<double>(w / five);
    *bits = std::bit_cast<std::uint64_t>(m) - (static_cast<std::uint64_t>(-q) << mantissa_bits);
    return true;
}

} // namespace

bool fast_real(std::uint64_t w, std::int64_t q, double *v) {
    std::uint64_t bits = 0;
    if (w != 0 && !scale(w, q, &bits) && !exact_fraction(w, q, &bits)) return false;
    *v = std::bit_cast<double>(bits);
    return true;
}

} // namespace colvane
