// SPDX-License-Identifier: MIT
// Number text read once. One pass over the text vets every byte and yields the
// number's parsed form; the integer (int_of, here) and the real conversions
// (real.h) take that form and read no byte of the text again, except the exact
// real conversion, which reads the digits that the form points to.
//
// The text reads as the number rules say: every comma removed first (here:
// skipped wherever it stands), then leading blanks, one optional sign, digits
// with an optional full stop and fraction, and an optional exponent of e or E,
// an optional sign and digits. The bytes after this leading number are only
// vetted. The pass reads the bytes p..end - 1 and nothing beyond them.
#pragma once

#include "internal.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace colvane {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr unsigned digit_value(char c) { return static_cast<unsigned char>(c) - unsigned{'0'}; }

// The parsed form of number text; parse_usual and parse_any set every member.
struct ParsedNumber {
    bool negative;          // a minus sign stands before the digits
    bool digits;            // a digit stands before the exponent; without one the number is 0
    bool many_digits;       // more than 19 significant digits: mantissa has wrapped around
    std::uint32_t integer;  // the digits before the full stop, wrapped around in 32 bits
    std::uint64_t mantissa; // all the digits as one integer, exact unless many_digits
    std::int64_t exponent;  // the number is the digits, as one integer, times 10^exponent
    // The digits themselves, commas among them: before the full stop
    // (whole..whole_end - 1) and after it (fraction..fraction_end - 1).
    const char *whole, *whole_end;
    const char *fraction, *fraction_end;
};

// Where the text stands. raw: the bytes of a field's span as the record holds
// them, which may still hold a quote or an LF that unquoting drops or changes,
// or the record's NUL; such text gives needs_unquoting and is read again once
// unquoted. unquoted: text that unquoting wrote, where an LF is a blank and a
// quote (one left of a doubled quote) may not stand in a number.
enum class Text { raw, unquoted };
inline constexpr int needs_unquoting = 1; // not a status of the exports

namespace parse {

// The classes of the bytes of number text. The digits, the signs, the comma,
// the full stop, e and E (mark), the space and the LF (blank) may stand in a
// number; every other byte is bad. In raw text the quote, the LF and the NUL
// are unquoted: unquoting drops or changes them.
enum Class : unsigned char { bad, digit, thousands, blank, sign, mark, unquoted };

template <Text T>
constexpr Class class_of(unsigned char c) {
    constexpr bool raw = T == Text::raw;
    if (c >= '0' && c <= '9') return digit;
    if (c == ',') return thousands;
    if (c == ' ') return blank;
    if (c == '\n') return raw ? unquoted : blank;
    if (c == '+' || c == '-') return sign;
    if (c == '.' || c == 'e' || c == 'E') return mark;
    if (c == '"' || c == '\0') return raw ? unquoted : bad;
    return bad;
}

template <Text T>
inline constexpr std::array<Class, 256> classes_table = [] {
    std::array<Class, 256> t{};
    for (std::size_t c = 0; c < t.size(); ++c) t[c] = class_of<T>(static_cast<unsigned char>(c));
    return t;
}();

template <Text T>
COLVANE_INLINE Class class_at(const char *p) {
    return classes_table<T>[static_cast<unsigned char>(*p)];
}

constexpr unsigned bit(Class c) { return 1u << c; }

// The classes of the bytes p..end - 1, as a set: bit c set where a byte of
// class c is.
template <Text T>
COLVANE_INLINE unsigned classes(const char *p, const char *end) {
    unsigned seen = 0;
    for (; p < end; ++p) seen |= bit(class_at<T>(p));
    return seen;
}

// The status of text whose bytes have the classes `seen`: a bad byte gives
// ST_NOTNUM wherever it stands, since unquoting keeps it; then a byte to
// unquote gives needs_unquoting; text of nothing but commas, or of nothing,
// ST_NODATA.
COLVANE_INLINE int status(unsigned seen) {
    if (seen & bit(bad)) return ST_NOTNUM;
    if (seen & bit(unquoted)) return needs_unquoting;
    return seen & ~bit(thousands) ? ST_OK : ST_NODATA;
}

// A run of digits from p, commas among them skipped: each digit is added to w
// (w * 10 + digit, wrapping around), and the digits are counted in *count.
// Returns the first byte past the run.
COLVANE_INLINE const char *digit_run(const char *p, const char *end, std::uint64_t &w,
                                     std::ptrdiff_t &count) {
    for (;;) {
        const char *from = p;
        for (; p < end && is_digit(*p); ++p) w = w * 10 + digit_value(*p);
        count += p - from;
        if (p == end || *p != ',') return p;
        ++p;
    }
}

inline const char *past_commas(const char *p, const char *end) {
    while (p < end && *p == ',') ++p;
    return p;
}

// An exponent's magnitude stops growing here: any exponent this large is far
// past the range of a double, whatever the digits before it.
inline constexpr std::int64_t exponent_cap = 100'000;

// The exponent whose e or E is at p: an optional sign and digits, commas
// skipped. Returns the end of its digits, or p when no digit follows (the e is
// then no part of the number), with the exponent in *exp.
inline const char *exponent_at(const char *p, const char *end, std::int64_t *exp) {
    const char *e = past_commas(p + 1, end);
    const bool neg = e < end && *e == '-';
    if (e < end && (*e == '-' || *e == '+')) e = past_commas(e + 1, end);
    if (e == end || !is_digit(*e)) return p;
    std::int64_t v = 0;
    for (; e < end && (is_digit(*e) || *e == ','); ++e)
        if (is_digit(*e) && v < exponent_cap) v = v * 10 + (*e - '0');
    *exp = neg ? -v : v;
    return e;
}

// The digits of n from its first non-zero one on, of `total` digits in all. It
// reads the leading zeros again, and only for text of more than 19 digits.
inline std::ptrdiff_t significant_digits(const ParsedNumber &n, std::ptrdiff_t total) {
    const char *const runs[][2] = {{n.whole, n.whole_end}, {n.fraction, n.fraction_end}};
    for (const auto &run : runs) {
        for (const char *p = run[0]; p < run[1]; ++p) {
            if (*p == ',') continue;
            if (*p != '0') return total;
            --total;
        }
    }
    return total;
}

} // namespace parse

// The one pass over the text p..end - 1 for any text: ST_OK, ST_NODATA
// (nothing but commas, or nothing), ST_NOTNUM (a byte that may not stand in a
// number) or, for raw text, needs_unquoting; *n holds the parsed form of the
// leading number whatever the status. Out of line, so that the usual number
// (parse_usual) needs few registers.
template <Text T>
[[gnu::noinline]] int parse_any(const char *p, const char *end, ParsedNumber *n) {
    using namespace parse;
    unsigned seen = 0;
    // Blanks and commas; the first other byte is classed here too.
    for (; p < end && !is_digit(*p); ++p) {
        const Class c = class_at<T>(p);
        seen |= bit(c);
        if (c != blank && c != thousands) break;
    }
    n->negative = p < end && *p == '-';
    if (p < end && (*p == '-' || *p == '+')) ++p;
    std::uint64_t w = 0;
    std::ptrdiff_t whole = 0, fraction = 0;
    n->whole = p;
    p = digit_run(p, end, w, whole);
    n->whole_end = n->fraction = n->fraction_end = p;
    n->integer = static_cast<std::uint32_t>(w);
    if (p < end && *p == '.') {
        n->fraction = ++p;
        p = digit_run(p, end, w, fraction);
        n->fraction_end = p;
    }
    n->digits = whole + fraction > 0;
    std::int64_t written = 0;
    if (n->digits) {
        seen |= bit(digit);
        if (p < end && (*p == 'e' || *p == 'E')) p = exponent_at(p, end, &written);
    }
    n->mantissa = w;
    n->exponent = written - fraction;
    n->many_digits = whole + fraction > 19 && significant_digits(*n, whole + fraction) > 19;
    return status(seen | classes<T>(p, end));
}

namespace parse {

// The four bytes at p as one number, p[0] its low byte, on every platform.
COLVANE_INLINE std::uint32_t four_bytes(const char *p) {
    std::uint32_t w;
    std::memcpy(&w, p, sizeof w);
    if constexpr (std::endian::native == std::endian::big)
        w = (w >> 24) | ((w >> 8) & 0xFF00) | ((w << 8) & 0xFF0000) | (w << 24);
    return w;
}

// The thousands group at p, which is a comma: when the comma and the three
// bytes after it are a comma and three digits, true with w advanced by the
// digits, read at once. The comma becomes 0 and the digits their values; a
// byte above 9 (no digit) gets its high bit once 0x76 is added to it (a byte
// from 0x8A on carries into the next one, but has its own high bit already).
// Then each pair of bytes becomes its two digits' value, and the two pairs
// one value, 0 * 1000 + the group's; no product carries into a byte or half
// that it does not own.
// In 32 bits the sum wraps around as the digit by digit sum would.
template <class W>
COLVANE_INLINE bool thousands_group(const char *p, W &w) {
    std::uint32_t v = four_bytes(p) ^ 0x3030302C;
    if ((((v + 0x76767676) | v) & 0x80808080) != 0) return false;
    v = (v * (10 * 256 + 1)) >> 8;
    v = ((v & 0x00FF00FF) * (100 * 65536 + 1)) >> 16;
    w = w * 1000 + v;
    return true;
}

// The eight bytes at p as one number, p[0] its low byte, on every platform.
COLVANE_INLINE std::uint64_t eight_bytes(const char *p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    if constexpr (std::endian::native == std::endian::big)
        w = four_bytes(p) | std::uint64_t{four_bytes(p + 4)} << 32;
    return w;
}

// Eight bytes of a grouped integer, as two lanes of four: each lane a comma
// (or a byte that was no part of the text, made a comma) and three digits.
// When every byte is what its place wants, true with *v the lanes' value,
// the first lane's three digits and the second's; otherwise false. The
// sums are thousands_group's, on two lanes at once; a comma's place must
// hold a comma exactly (a full stop, a sign or a slash differ from it only
// in the low bits that a digit's check would let pass).
COLVANE_INLINE bool two_groups(std::uint64_t w, std::uint64_t *v) {
    constexpr std::uint64_t lanes = 0x3030302C3030302Cu, commas = 0x000000FF000000FFu;
    w ^= lanes;
    if (((((w + 0x7676767676767676u) | w) & 0x8080808080808080u) | (w & commas)) != 0) return false;
    w = (w * (10 * 256 + 1)) >> 8;
    w = ((w & 0x00FF00FF00FF00FFu) * (100 * 65536 + 1)) >> 16;
    // The lanes' values stand in bits 0 and 32: one product adds the first,
    // times 1000, to the second, in bits 32 on.
    *v = ((w & 0x0000FFFF0000FFFFu) * (1 + (std::uint64_t{1000} << 32))) >> 32;
    return true;
}

} // namespace parse

// The integer of a table's column, the usual one, read sixteen bytes at once:
// the text p..end - 1, of 1 to 16 bytes, is digits in groups of three with a
// comma before each ("6,781,060", "12,345", and "999" or "0" without one),
// where the leading group may hold 1 to 3 digits (or start with its comma).
// The sixteen bytes before end are read, those before p made the commas and
// zeros of leading groups: the caller vouches that they are the record's.
// Its parsed form in *n and true, as parse_usual gives it; false for any
// other text, such as "1234", which parse_usual reads. No branch depends on
// the digits, only on the form.
template <class W = std::uint64_t>
COLVANE_INLINE bool parse_grouped(const char *p, const char *end, ParsedNumber *n) {
    const std::ptrdiff_t len = end - p;
    if (len < 1 || len > 16) return false;
    constexpr std::uint64_t leading = 0x3030302C3030302Cu, all = ~std::uint64_t{0};
    // The text's bytes of each word: the last len of the sixteen. Made by
    // shifts alone, as a branch on len > 8 would be mispredicted where the
    // numbers' lengths vary; each shift is below 64.
    const auto left = static_cast<int>(16 - len), past_first = left - 8;
    const std::uint64_t keep_last = all << 8 * (past_first & ~(past_first >> 31));
    const std::uint64_t keep_first = (all << 4 * left) << 4 * left;
    const std::uint64_t first = parse::eight_bytes(end - 16), last = parse::eight_bytes(end - 8);
    std::uint64_t high, low;
    if (!parse::two_groups((first & keep_first) | (leading & ~keep_first), &high) ||
        !parse::two_groups((last & keep_last) | (leading & ~keep_last), &low))
        return false;
    const std::uint64_t value = high * 1'000'000 + low;
    n->negative = false;
    n->digits = true;
    n->many_digits = false;
    n->integer = static_cast<std::uint32_t>(value);
    n->mantissa = static_cast<W>(value);
    n->exponent = 0;
    n->whole = p;
    n->whole_end = n->fraction = n->fraction_end = end;
    return true;
}

// The digits from p, commas among them, as digit_run reads them, for the
// usual number: the commas are counted in *commas. Returns the first byte
// past the run. A comma and the three digits of a thousands group after it
// are read at once.
template <class W>
COLVANE_INLINE const char *usual_run(const char *p, const char *end, W &w, std::ptrdiff_t &commas) {
    for (; p < end; ++p) {
        // digit_value wraps every byte below '0' around to far above 9.
        if (const unsigned v = digit_value(*p); v <= 9) {
            w = w * 10 + v;
        } else if (*p == ',') {
            ++commas;
            if (end - p >= 4 && parse::thousands_group(p, w)) p += 3;
        } else {
            break;
        }
    }
    return p;
}

// The usual number, read in a pass of its own: an optional sign, then 1 to
// 19 digits with at most one full stop among them and commas anywhere among
// them, and nothing after them. Its parsed form in *n and true; false for any
// other text, which parse_any reads. The digits are summed in W: 64 bits, or
// for the integer alone 32, where mantissa is then that sum, wrapped around
// in 32 bits (32-bit x86 code sums 64 bits with two multiplications a digit).
template <class W = std::uint64_t>
COLVANE_INLINE bool parse_usual(const char *p, const char *end, ParsedNumber *n) {
    const char *d = p + (p < end && (*p == '-' || *p == '+'));
    W w = 0;
    std::ptrdiff_t commas = 0;
    const char *dot = usual_run(d, end, w, commas), *f = dot, *q = dot;
    const W whole = w;
    const std::ptrdiff_t whole_digits = (dot - d) - commas;
    if (q < end && *q == '.') q = usual_run(f = q + 1, end, w, commas);
    const std::ptrdiff_t digits = (q - d) - commas - (f - dot);
    if (q != end || digits == 0 || digits > 19) return false;
    n->negative = *p == '-';
    n->digits = true;
    n->many_digits = false;
    n->integer = static_cast<std::uint32_t>(whole);
    n->mantissa = w;
    n->exponent = -(digits - whole_digits);
    n->whole = d;
    n->whole_end = dot;
    n->fraction = f;
    n->fraction_end = end;
    return true;
}

// The one pass over any text: the usual number, else the whole grammar.
template <Text T>
COLVANE_INLINE int parse_number(const char *p, const char *end, ParsedNumber *n) {
    return parse_usual(p, end, n) ? ST_OK : parse_any<T>(p, end, n);
}

// The integer of the parsed form: its digits before the full stop with its
// sign, wrapped around in 32 bits; 0 when there are none.
COLVANE_INLINE std::int32_t int_of(const ParsedNumber &n) {
    return static_cast<std::int32_t>(n.negative ? 0u - n.integer : n.integer);
}

} // namespace colvane
