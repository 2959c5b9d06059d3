// SPDX-License-Identifier: MIT
// The fast road for the usual numbers: at most 19 significant digits w and a
// decimal exponent q, so that the value is w * 10^q = w * 5^q * 2^q. The
// product of w with the 128-bit 5^q of the table is exact for q in [0, 55] and
// otherwise below the true product by less than 2^64, far under the bits that
// decide the rounding; when that error could still cross a rounding boundary,
// or the result would be subnormal or infinite, the road gives up and the
// exact decimal algorithm decides.
#include "pow5.h"
#include "real.h"

#include <bit>
#include <cstddef>
#include <cstdint>

namespace colvane {

namespace {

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

// The significant digits w and the decimal exponent q of the text at s: digits
// with at most one full stop among them, then an optional exponent, as the
// exact road reads them. False when there is no digit or there are more than
// 19 significant ones (w has wrapped around: such text goes the exact way).
bool read_mantissa(const char *s, std::uint64_t *w_out, long long *q_out) {
    const char *p = s;
    while (*p == '0') ++p;
    const char *lead = p;
    std::uint64_t w = 0;
    for (; is_digit(*p); ++p) w = w * 10 + static_cast<unsigned>(*p - '0');
    std::ptrdiff_t nd = p - lead;
    bool digits = p > s;
    long long q = 0;
    if (*p == '.') {
        const char *frac = ++p;
        if (w == 0)
            while (*p == '0') ++p;
        q = frac - p;
        const char *f = p;
        for (; is_digit(*p); ++p) w = w * 10 + static_cast<unsigned>(*p - '0');
        nd += p - f;
        q -= p - f;
        digits |= p > frac;
    }
    if (!digits || nd > 19) return false;
    *w_out = w;
    *q_out = q + exponent_at(p);
    return true;
}

// The bits of the double nearest w * 10^q, w > 0, or false where the road
// cannot decide it.
bool scale(std::uint64_t w, long long q, std::uint64_t *bits) {
    // An integer below 2^53 is a double as it stands, in every rounding mode.
    constexpr std::uint64_t exact = std::uint64_t{1} << 53;
    std::uint64_t iw = w;
    long long iq = q;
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
    // The value is m * 2^e2, m in [2^52, 2^53).
    long long e2 = 138 + top + t.exp + q - lz;
    long long biased = e2 + 52 + 1023;
    if (biased < 1) return false;
    m += up;
    if (m == std::uint64_t{1} << 53) {
        m >>= 1;
        ++biased;
    }
    if (biased > 2046) return false;
    *bits = static_cast<std::uint64_t>(biased) << 52 | (m & ((std::uint64_t{1} << 52) - 1));
    return true;
}

} // namespace

bool fast_real(const char *s, double *v) {
    std::uint64_t w, bits = 0;
    long long q;
    if (!read_mantissa(s, &w, &q)) return false;
    if (w != 0 && !scale(w, q, &bits)) return false;
    *v = std::bit_cast<double>(bits);
    return true;
}

} // namespace colvane
