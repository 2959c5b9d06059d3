// SPDX-License-Identifier: MIT
// The two roads from decimal text to a double, one file each: the fast road
// of the usual numbers (fast_real.cpp, with its table pow5.h) and the exact
// decimal algorithm that decides every other case (decimal.cpp). Both read
// digits with at most one full stop among them and an optional exponent, with
// no sign and no blanks, and use integer operations only, so the result is the
// same on every platform and in every rounding mode.
#pragma once

namespace colvane {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The exponent that follows a mantissa ending at s (e or E, an optional sign,
// digits), or 0 when none follows. Magnitudes are capped: any of them is far
// past the range of a double.
inline long long exponent_at(const char *s) {
    if (*s != 'e' && *s != 'E') return 0;
    const char *e = s + 1;
    bool neg = *e == '-';
    if (*e == '-' || *e == '+') ++e;
    long long exp = 0;
    for (; is_digit(*e); ++e)
        if (exp < 100'000) exp = exp * 10 + (*e - '0');
    return neg ? -exp : exp;
}

// The correctly rounded double of the text at s, or false to leave it to the
// exact road: more than 19 significant digits, or a result that may round
// across a boundary, be subnormal or be infinite.
bool fast_real(const char *s, double *v);

// The correctly rounded double of the text at s, infinity past the range of a
// double and zero below it; false when the text has no digit.
bool exact_real(const char *s, double *v);

} // namespace colvane
