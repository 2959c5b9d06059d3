// SPDX-License-Identifier: MIT
// Numeric fields, in stages. First the road of the field's text is chosen,
// once: read in place, copied without its commas, or unquoted first. Then the
// classes of the text's bytes are taken in one pass and decide the status
// once. Then the vetted text is converted, without the C locale: integers
// here, reals by the roads of real.h.
#include "internal.h"
#include "real.h"

#include <array>
#include <cmath>

namespace colvane {

namespace {

// How the bytes of number text read. Digits, the signs, the comma, the full
// stop, e and E, the space and the LF may appear in a number; every other byte
// is `bad`. The comma is a thousands comma, removed before the conversion. The
// quote is bad too, but unquoting drops it (and the NUL that may end a span),
// so it has a class of its own.
enum Class : unsigned char { bad, digit, thousands, blank, sign, other, quote };

constexpr Class class_of(unsigned char c) {
    if (c >= '0' && c <= '9') return digit;
    if (c == ',') return thousands;
    if (c == ' ' || c == '\n') return blank;
    if (c == '+' || c == '-') return sign;
    if (c == '.' || c == 'e' || c == 'E') return other;
    if (c == '"' || c == '\0') return quote;
    return bad;
}

constexpr std::array<Class, 256> classes_table = [] {
    std::array<Class, 256> t{};
    for (std::size_t c = 0; c < t.size(); ++c) t[c] = class_of(static_cast<unsigned char>(c));
    return t;
}();

constexpr unsigned bit(Class c) { return 1u << c; }

// The classes of the bytes p..end - 1, as a set: bit c set where a byte of
// class c is.
COLVANE_INLINE unsigned classes(const char *p, const char *end) {
    unsigned seen = 0;
    for (; p < end; ++p) seen |= bit(classes_table[static_cast<unsigned char>(*p)]);
    return seen;
}

// The status of number text whose bytes have the classes `seen`: a byte that
// may not stand in a number gives ST_NOTNUM; text that holds nothing but
// commas, or nothing at all, ST_NODATA.
COLVANE_INLINE int status(unsigned seen) {
    if (seen & (bit(bad) | bit(quote))) return ST_NOTNUM;
    return seen & ~bit(thousands) ? ST_OK : ST_NODATA;
}

constexpr bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The classes of the bytes p..end - 1, as classes() gives them, and in the
// same pass the integer they spell when they are vetted: leading blanks, one
// optional sign, then digits, wrapping around in 32 bits, with commas skipped
// wherever they stand, as if removed first; text without digits gives 0.
unsigned classes_and_any_int(const char *p, const char *end, std::int32_t *out) {
    unsigned seen = 0;
    for (; p < end && !is_digit(*p); ++p) {
        const Class c = classes_table[static_cast<unsigned char>(*p)];
        seen |= bit(c);
        if (c != blank && c != thousands) break;
    }
    const bool neg = p < end && *p == '-';
    if (p < end && (*p == '-' || *p == '+')) ++p;
    std::uint32_t v = 0;
    for (; p < end; ++p) {
        const Class c = classes_table[static_cast<unsigned char>(*p)];
        seen |= bit(c);
        if (c == digit)
            v = v * 10u + static_cast<std::uint32_t>(*p - '0');
        else if (c != thousands)
            break;
    }
    *out = static_cast<std::int32_t>(neg ? 0u - v : v);
    return seen | classes(p, end);
}

// The same, with the usual integer first: an optional sign and digits. Their
// value is the text's unless a comma joins more digits on, and the bytes after
// them only add their classes.
COLVANE_INLINE unsigned classes_and_int(const char *p, const char *end, std::int32_t *out) {
    const char *d = p + (p < end && (*p == '-' || *p == '+'));
    const char *q = d;
    std::uint32_t v = 0;
    for (; q < end && is_digit(*q); ++q) v = v * 10u + static_cast<std::uint32_t>(*q - '0');
    if (q == d || (q < end && *q == ',')) return classes_and_any_int(p, end, out);
    *out = static_cast<std::int32_t>(*p == '-' ? 0u - v : v);
    const unsigned seen = d == p ? bit(digit) : bit(digit) | bit(sign);
    return q == end ? seen : seen | classes(q, end);
}

} // namespace

int vet(const char *p, const char *end) { return status(classes(p, end)); }

char *drop_commas(char *p, char *end) {
    char *w = p;
    for (; p < end; ++p)
        if (*p != ',') *w++ = *p;
    return w;
}

std::int32_t int_of(const char *p, const char *end) {
    std::int32_t v;
    classes_and_int(p, end, &v);
    return v;
}

// Leading white space, one optional sign, then the longest leading decimal
// constant, correctly rounded; beyond the double range gives infinity, below
// it zero, each with the sign of the text. Text without digits gives 0.
double num_real(const char *text) {
    const char *s = text;
    while (is_space(*s)) ++s;
    bool neg = *s == '-';
    if (*s == '-' || *s == '+') ++s;
    double v;
    if (!fast_real(s, &v) && !exact_real(s, &v)) return 0.0;
    return neg ? -v : v;
}

namespace {

// The real of vetted text p..end - 1 without commas, whose bytes have the
// classes `seen`. Text without a digit is 0 and is not read: in place, the
// conversion would skip its blanks and go on past its end. Digits alone,
// below 10^15 < 2^53, are an integer that is the double.
COLVANE_INLINE double real_of(const char *p, const char *end, unsigned seen) {
    if (!(seen & bit(digit))) return 0.0;
    if (seen == bit(digit) && end - p <= 15) {
        std::uint64_t v = 0;
        for (; p < end; ++p) v = v * 10 + static_cast<std::uint64_t>(*p - '0');
        return static_cast<double>(v);
    }
    return num_real(p);
}

// A field of up to 4 KiB is copied to the stack, a longer one into a scratch
// buffer.
inline constexpr std::size_t stack_text = 4096 + 1;

// How each kind of number reads its text, once the road to the text is
// chosen: scan gives the classes of its bytes (the integer reads its value in
// the same pass), and convert the value of vetted text. The real needs its
// text without commas (comma_free), the integer skips them.
struct IntReader {
    std::int32_t *out;
    std::int32_t value = 0;
    static constexpr bool comma_free = false;
    COLVANE_INLINE unsigned scan(const char *p, const char *end) {
        return classes_and_int(p, end, &value);
    }
    COLVANE_INLINE void convert(const char *, const char *, unsigned) { *out = value; }
};

struct RealReader {
    double *out;
    static constexpr bool comma_free = true;
    COLVANE_INLINE unsigned scan(const char *p, const char *end) { return classes(p, end); }
    COLVANE_INLINE void convert(const char *p, const char *end, unsigned seen) {
        *out = real_of(p, end, seen);
    }
};

// The road of plain bytes p..end - 1 with commas, for a reader that needs them
// gone: a copy without them.
template <class Reader>
[[gnu::noinline]] int without_commas(const char *p, const char *end, unsigned seen, Reader &r) {
    const std::size_t size = static_cast<std::size_t>(end - p) + 1;
    char stack[stack_text];
    char *text = size <= sizeof stack ? stack : scratch_take(size);
    if (!text) return ST_NOMEM;
    std::memcpy(text, p, size - 1);
    char *w = drop_commas(text, text + (size - 1));
    *w = '\0';
    r.convert(text, w, seen & ~bit(thousands));
    if (text != stack) scratch_drop(text);
    return ST_OK;
}

// The road of a span with quotes or LFs to drop: its text unquoted into a
// buffer of its own, then vetted, cleared of commas where the reader needs
// that, and converted.
template <class Reader>
[[gnu::noinline]] int unquoted_first(const char *src, const Span &s, const Kit &k, Reader &r) {
    const std::size_t size = static_cast<std::size_t>(s.last - s.first) + 2;
    // Unquoting drops only quotes, LFs and the NUL, so a bad byte among the
    // rest fails the text whatever the rest holds: the usual text field fails
    // at its first letter, with nothing copied. (A field too long for the
    // stack keeps its order of checks: memory first.)
    if (size <= stack_text)
        for (const char *p = src + s.first, *end = src + s.last + 1; p < end; ++p)
            if (classes_table[static_cast<unsigned char>(*p)] == bad) return ST_NOTNUM;
    char stack[stack_text];
    char *text = size <= sizeof stack ? stack : scratch_take(size);
    if (!text) return ST_NOMEM;
    char *end = text + k.unquote(src, s, text);
    unsigned seen = r.scan(text, end);
    const int st = status(seen);
    if (st == ST_OK) {
        if (Reader::comma_free && (seen & bit(thousands))) {
            end = drop_commas(text, end);
            *end = '\0';
            seen &= ~bit(thousands);
        }
        r.convert(text, end, seen);
    }
    if (text != stack) scratch_drop(text);
    return st;
}

// A short quoted field with no quote or LF inside, such as "1,234": its text
// is the bytes between its quotes, as they stand, and the closing quote after
// them cannot continue a number. An empty span is plain too.
COLVANE_INLINE Span plain_text(const char *src, const Span &s) {
    if (s.plain || s.first > s.last) return Span{s.first, s.last, true};
    if (s.last - s.first < 1 || s.last - s.first > 65) return s;
    if (src[s.first] != '"' || src[s.last] != '"') return s;
    for (std::ptrdiff_t i = s.first + 1; i < s.last; ++i)
        if (src[i] == '"' || src[i] == '\n') return s;
    return Span{s.first + 1, s.last - 1, true};
}

// The number of a field's span: the road to its text chosen once (in place,
// a copy without commas, or unquoted first), the text vetted once, then
// converted by the reader.
template <class Reader>
COLVANE_INLINE int number(const char *src, const Span &s, const Kit &k, Reader r) {
    const Span t = plain_text(src, s);
    if (!t.plain) return unquoted_first(src, s, k, r);
    const char *p = src + t.first, *end = src + t.last + 1;
    const unsigned seen = r.scan(p, end);
    if (const int st = status(seen); st != ST_OK) return st;
    if (Reader::comma_free && (seen & bit(thousands))) return without_commas(p, end, seen, r);
    r.convert(p, end, seen);
    return ST_OK;
}

} // namespace

int span_int(const char *src, const Span &s, std::int32_t *out, const Kit &k) {
    return number(src, s, k, IntReader{out});
}

int span_real(const char *src, const Span &s, double *out, const Kit &k) {
    return number(src, s, k, RealReader{out});
}

namespace {

// 10^k as the correctly rounded double, so that the scaling is the same
// whatever pow() the platform has.
constexpr double pow10[] = {
    1e0,   1e1,   1e2,   1e3,   1e4,   1e5,   1e6,   1e7,   1e8,   1e9,   1e10,  1e11,  1e12,
    1e13,  1e14,  1e15,  1e16,  1e17,  1e18,  1e19,  1e20,  1e21,  1e22,  1e23,  1e24,  1e25,
    1e26,  1e27,  1e28,  1e29,  1e30,  1e31,  1e32,  1e33,  1e34,  1e35,  1e36,  1e37,  1e38,
    1e39,  1e40,  1e41,  1e42,  1e43,  1e44,  1e45,  1e46,  1e47,  1e48,  1e49,  1e50,  1e51,
    1e52,  1e53,  1e54,  1e55,  1e56,  1e57,  1e58,  1e59,  1e60,  1e61,  1e62,  1e63,  1e64,
    1e65,  1e66,  1e67,  1e68,  1e69,  1e70,  1e71,  1e72,  1e73,  1e74,  1e75,  1e76,  1e77,
    1e78,  1e79,  1e80,  1e81,  1e82,  1e83,  1e84,  1e85,  1e86,  1e87,  1e88,  1e89,  1e90,
    1e91,  1e92,  1e93,  1e94,  1e95,  1e96,  1e97,  1e98,  1e99,  1e100, 1e101, 1e102, 1e103,
    1e104, 1e105, 1e106, 1e107, 1e108, 1e109, 1e110, 1e111, 1e112, 1e113, 1e114, 1e115, 1e116,
    1e117, 1e118, 1e119, 1e120, 1e121, 1e122, 1e123, 1e124, 1e125, 1e126, 1e127, 1e128, 1e129,
    1e130, 1e131, 1e132, 1e133, 1e134, 1e135, 1e136, 1e137, 1e138, 1e139, 1e140, 1e141, 1e142,
    1e143, 1e144, 1e145, 1e146, 1e147, 1e148, 1e149, 1e150, 1e151, 1e152, 1e153, 1e154, 1e155,
    1e156, 1e157, 1e158, 1e159, 1e160, 1e161, 1e162, 1e163, 1e164, 1e165, 1e166, 1e167, 1e168,
    1e169, 1e170, 1e171, 1e172, 1e173, 1e174, 1e175, 1e176, 1e177, 1e178, 1e179, 1e180, 1e181,
    1e182, 1e183, 1e184, 1e185, 1e186, 1e187, 1e188, 1e189, 1e190, 1e191, 1e192, 1e193, 1e194,
    1e195, 1e196, 1e197, 1e198, 1e199, 1e200, 1e201, 1e202, 1e203, 1e204, 1e205, 1e206, 1e207,
    1e208, 1e209, 1e210, 1e211, 1e212, 1e213, 1e214, 1e215, 1e216, 1e217, 1e218, 1e219, 1e220,
    1e221, 1e222, 1e223, 1e224, 1e225, 1e226, 1e227, 1e228, 1e229, 1e230, 1e231, 1e232, 1e233,
    1e234, 1e235, 1e236, 1e237, 1e238, 1e239, 1e240, 1e241, 1e242, 1e243, 1e244, 1e245, 1e246,
    1e247, 1e248, 1e249, 1e250, 1e251, 1e252, 1e253, 1e254, 1e255, 1e256, 1e257, 1e258, 1e259,
    1e260, 1e261, 1e262, 1e263, 1e264, 1e265, 1e266, 1e267, 1e268, 1e269, 1e270, 1e271, 1e272,
    1e273, 1e274, 1e275, 1e276, 1e277, 1e278, 1e279, 1e280, 1e281, 1e282, 1e283, 1e284, 1e285,
    1e286, 1e287, 1e288, 1e289, 1e290, 1e291, 1e292, 1e293, 1e294, 1e295, 1e296, 1e297, 1e298,
    1e299, 1e300, 1e301, 1e302, 1e303, 1e304, 1e305, 1e306, 1e307, 1e308,
};

constexpr int pow10_max = 308;

} // namespace

// v / 10^k; past the table the division is done in steps, so that a finite
// value keeps its magnitude instead of meeting an infinite divisor.
double scale_down(double v, int k) {
    for (; k > pow10_max && v != 0.0 && std::isfinite(v); k -= pow10_max) v /= pow10[pow10_max];
    return k > pow10_max ? v : v / pow10[k];
}

} // namespace colvane
