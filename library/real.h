// SPDX-License-Identifier: MIT
// The real of a parsed number (parse.h), in stages: an integer below 2^53 as
// it stands; otherwise the Eisel-Lemire algorithm (fast_real.cpp, with its
// table pow5.h), which decides the usual numbers, and where it cannot, a
// fraction that a double holds exactly (12.5, 3.0) as it stands; and the
// simple decimal conversion (decimal.cpp), which decides every number the
// others leave and every number of more than 19 significant digits.
// All three use integer operations only, so the result is correctly rounded
// and the same on every platform and in every rounding mode.
#pragma once

#include "parse.h"

#include <cstdint>

namespace colvane {

// The correctly rounded double of w * 10^q for w of at most 19 digits (0 is
// 0.0), or false where neither the algorithm nor the exact fraction decides:
// a product that may round across a boundary, or a result that would be
// subnormal or infinite.
bool fast_real(std::uint64_t w, std::int64_t q, double *v);

// The simple decimal conversion: the correctly rounded double of w * 10^q,
// and of the digits of n (more than 19 significant ones: many_digits) times
// 10^n.exponent, without its sign; infinity past the range of a double and
// zero below it.
double exact_real(std::uint64_t w, std::int64_t q);
double exact_real(const ParsedNumber &n);

// The correctly rounded double of the parsed number, with its sign; a number
// beyond the range of a double is infinity, one below it zero, each with the
// sign. Without digits it is 0.0, whatever the sign. Only a number of many
// digits is read from its digits again: the form of any other holds them all
// in its mantissa.
COLVANE_INLINE double real_of(const ParsedNumber &n) {
    if (!n.digits) return 0.0;
    constexpr std::uint64_t exact = std::uint64_t{1} << 53;
    double v;
    if (n.many_digits)
        v = exact_real(n);
    else if (n.exponent == 0 && n.mantissa < exact)
        v = static_cast<double>(n.mantissa);
    else if (!fast_real(n.mantissa, n.exponent, &v))
        v = exact_real(n.mantissa, n.exponent);
    return n.negative ? -v : v;
}

} // namespace colvane
