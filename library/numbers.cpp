// SPDX-License-Identifier: MIT
// Numeric fields: vetting the text of a field, then converting it without the C
// locale. Integers are read here; reals by the roads of real.h.
#include "internal.h"
#include "real.h"

#include <array>
#include <cmath>

namespace colvane {

namespace {

// How the bytes of number text read. Digits, the signs, the comma, the full
// stop, e and E, the space and the LF may appear in a number; every other byte
// is `bad`. The comma is a thousands comma, removed before the conversion.
enum Class : unsigned char { bad, digit, thousands, blank, sign, other };

constexpr Class class_of(unsigned char c) {
    if (c >= '0' && c <= '9') return digit;
    if (c == ',') return thousands;
    if (c == ' ' || c == '\n') return blank;
    if (c == '+' || c == '-') return sign;
    if (c == '.' || c == 'e' || c == 'E') return other;
    return bad;
}

constexpr std::array<Class, 256> classes = [] {
    std::array<Class, 256> t{};
    for (std::size_t c = 0; c < t.size(); ++c) t[c] = class_of(static_cast<unsigned char>(c));
    return t;
}();

COLVANE_INLINE Class byte_class(char c) { return classes[static_cast<unsigned char>(c)]; }

constexpr bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

const char *skip_space(const char *s) {
    while (is_space(*s)) ++s;
    return s;
}

// The fast road of the usual integer: an optional sign and digits, then only
// bytes that neither add digits (a comma would join the next ones on) nor make
// it bad. False for anything else, which takes the general road.
COLVANE_INLINE bool usual_int(const char *p, const char *end, std::int32_t *out) {
    const char *d = p + (p < end && (*p == '-' || *p == '+'));
    std::uint32_t v = 0;
    const char *q = d;
    for (; q < end && is_digit(*q); ++q) v = v * 10u + static_cast<std::uint32_t>(*q - '0');
    if (q == d) return false;
    for (; q < end; ++q)
        if (byte_class(*q) == bad || byte_class(*q) == thousands) return false;
    *out = static_cast<std::int32_t>(*p == '-' ? 0u - v : v);
    return true;
}

} // namespace

int num_check(char *text) {
    if (*text == '\0') return ST_NODATA;
    int st = ST_OK;
    char *w = text;
    for (const char *p = text; *p; ++p) {
        if (byte_class(*p) == bad) st = ST_NOTNUM;
        if (*p != ',') *w++ = *p;
    }
    *w = '\0';
    return *text == '\0' ? ST_NODATA : st;
}

// The general road, vetting and converting in one pass: thousands commas are
// skipped, a bad byte gives ST_NOTNUM and bytes that are all commas ST_NODATA.
// Then leading blanks, one optional sign and digits, wrapping around in 32
// bits; text without digits gives 0.
int int_of(const char *p, const char *end, std::int32_t *out) {
    enum { lead, digits, done } at = lead;
    bool any = false, neg = false;
    std::uint32_t v = 0;
    for (; p < end; ++p) {
        const Class k = byte_class(*p);
        if (k == thousands) continue;
        if (k == bad) return ST_NOTNUM;
        any = true;
        if (at == lead) {
            if (k == blank) continue;
            at = digits;
            if (k == sign) {
                neg = *p == '-';
                continue;
            }
        }
        if (at == digits) {
            if (k == digit)
                v = v * 10u + static_cast<std::uint32_t>(*p - '0');
            else
                at = done;
        }
    }
    if (!any) return ST_NODATA;
    *out = static_cast<std::int32_t>(neg ? 0u - v : v);
    return ST_OK;
}

// Leading white space, one optional sign, then the longest leading decimal
// constant, correctly rounded; beyond the double range gives infinity, below
// it zero, each with the sign of the text. Text without digits gives 0.
double num_real(const char *text) {
    const char *s = skip_space(text);
    bool neg = *s == '-';
    if (*s == '-' || *s == '+') ++s;
    double v;
    if (!fast_real(s, &v) && !exact_real(s, &v)) return 0.0;
    return neg ? -v : v;
}

namespace {

// A short text with thousands commas is read without them from here.
inline constexpr std::ptrdiff_t short_text = 64;

// num_check and num_real of the bytes p..end - 1, which end at a separator, a
// line end or a field's closing quote. Without commas the conversion reads
// them where they stand: the byte after them is a tab, comma, quote, CR, LF or
// NUL, none of which can continue a number, and where the bytes are all blanks
// the conversion is not run (it would skip the tab). A short text with commas
// is read from a copy without them. Returns false for a longer one.
// The short text p..end - 1 with thousands commas (`seen` as plain_real has
// it), read from a copy without them.
[[gnu::noinline]] int comma_real(const char *p, const char *end, unsigned seen, double *out) {
    char text[short_text + 1];
    char *w = text;
    for (; p < end; ++p)
        if (*p != ',') *w++ = *p;
    *w = '\0';
    const int st = w == text ? ST_NODATA : seen & 1u << bad ? ST_NOTNUM : ST_OK;
    if (st == ST_OK) *out = num_real(text);
    return st;
}

bool plain_real(const char *p, const char *end, double *out, int *st) {
    unsigned seen = 0; // bit c set: a byte of class c was seen
    for (const char *q = p; q < end; ++q) seen |= 1u << byte_class(*q);
    if (seen & 1u << thousands) {
        if (end - p > short_text) return false;
        *st = comma_real(p, end, seen, out);
        return true;
    }
    *st = p == end ? ST_NODATA : seen & 1u << bad ? ST_NOTNUM : ST_OK;
    if (*st != ST_OK) return true;
    if (seen == 1u << digit && end - p <= 15) {
        // Digits alone, below 10^15 < 2^53: the integer is the double.
        std::uint64_t v = 0;
        for (; p < end; ++p) v = v * 10 + static_cast<std::uint64_t>(*p - '0');
        *out = static_cast<double>(v);
    } else {
        *out = seen == 1u << blank ? 0.0 : num_real(p);
    }
    return true;
}

// A field of up to 4 KiB is copied to the stack, a longer one into a scratch
// buffer; then convert(text, length) vets and converts it.
inline constexpr std::size_t stack_text = 4096 + 1;

template <class Convert>
int copied_number(const char *src, const Span &s, const Kit &k, Convert convert) {
    if (s.first > s.last) return ST_NODATA;
    const std::size_t size = static_cast<std::size_t>(s.last - s.first) + 2;
    // The copy keeps every byte but quotes, LFs and the NUL, so a bad byte
    // other than a quote makes the text fail whatever the rest holds: the
    // usual text field fails at its first letter, with nothing copied. (A
    // field too long for the stack keeps its order of checks: memory first.)
    if (size <= stack_text)
        for (const char *p = src + s.first, *end = src + s.last + 1; p < end && *p; ++p)
            if (byte_class(*p) == bad && *p != quote) return ST_NOTNUM;
    char stack[stack_text];
    char *text = size <= sizeof stack ? stack : scratch_take(size);
    if (!text) return ST_NOMEM;
    const std::size_t len = unquote(src, s, text, k);
    const int st = convert(text, len);
    if (text != stack) scratch_drop(text);
    return st;
}

// A short quoted field with no quote or LF inside, such as "1,234": its text
// is the bytes between its quotes, as they stand.
COLVANE_INLINE Span plain_inside(const char *src, const Span &s) {
    if (s.plain || s.last - s.first < 1 || s.last - s.first > short_text + 1) return s;
    if (src[s.first] != quote || src[s.last] != quote) return s;
    for (std::ptrdiff_t i = s.first + 1; i < s.last; ++i)
        if (src[i] == quote || src[i] == '\n') return s;
    return Span{s.first + 1, s.last - 1, true};
}

} // namespace

int span_int(const char *src, const Span &s, std::int32_t *out, const Kit &k) {
    if (s.plain) {
        const char *p = src + s.first, *end = src + s.last + 1;
        return usual_int(p, end, out) ? ST_OK : int_of(p, end, out);
    }
    if (const Span in = plain_inside(src, s); in.plain) return span_int(src, in, out, k);
    return copied_number(
        src, s, k, [&](char *text, std::size_t len) { return int_of(text, text + len, out); });
}

int span_real(const char *src, const Span &s, double *out, const Kit &k) {
    int st;
    if (s.plain) {
        if (plain_real(src + s.first, src + s.last + 1, out, &st)) return st;
    } else if (const Span in = plain_inside(src, s);
               in.plain && plain_real(src + in.first, src + in.last + 1, out, &st)) {
        return st;
    }
    // Thousands commas or quotes: the text is copied, vetted and converted.
    return copied_number(src, s, k, [&](char *text, std::size_t) {
        const int vetted = num_check(text);
        if (vetted == ST_OK) *out = num_real(text);
        return vetted;
    });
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
