// The straightforward routines the library started from, kept as the reference
// that the fast routines are compared with. Every query rescans the record: a
// full count, and each separator search counts again before it searches. The
// scratch buffer is taken from the heap on every call. Reals are converted by
// the standard library (std::from_chars), independently of the library's own
// converter.
#include "oracle.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace oracle {

using colvane::comma;
using colvane::quote;
using colvane::tab;

namespace {

char *scratch_take(std::size_t size) { return static_cast<char *>(std::malloc(size)); }

void scratch_drop(char *buf) { std::free(buf); }

template <class T, class Extract, class Convert>
int scratch_number(const char *rec, T *out, Extract extract, Convert convert) {
    if (out) *out = T(0);
    if (!rec || !out) return ST_BADARG;
    char *text = scratch_take(std::strlen(rec) + 1);
    if (!text) return ST_NOMEM;
    int st = extract(text);
    if (st == ST_OK) st = num_check(text);
    if (st == ST_OK) *out = convert(text);
    scratch_drop(text);
    return st;
}

} // namespace

} // namespace oracle

// scanner.cpp
namespace oracle {

std::ptrdiff_t DLM_count(const char *rec, char sep) {
    if (!rec) return ST_BADARG;
    if (*rec == '\0') return ST_NODATA;
    bool quoted = false;
    std::ptrdiff_t seps = 0;
    for (const char *p = rec; *p; ++p) {
        if (*p == quote) quoted = !quoted;
        if (*p == sep && !quoted) ++seps;
    }
    return seps + 1;
}

// The index of the n-th unquoted separator of the first line, or of the line
// end (CR, LF or NUL) when the first line has fewer.
std::ptrdiff_t DLM_seppos(const char *rec, std::ptrdiff_t n, char sep) {
    if (*rec == '\0') return -1;
    if (DLM_count(rec, sep) < n) return -1;
    bool quoted = false;
    std::ptrdiff_t found = 0;
    std::ptrdiff_t i = 0;
    for (; rec[i] != '\0' && rec[i] != '\r' && rec[i] != '\n'; ++i) {
        if (rec[i] == quote) quoted = !quoted;
        if (rec[i] == sep && !quoted && ++found == n) break;
    }
    return i;
}

} // namespace oracle

// extract.cpp
namespace oracle {

// Copies src[first..last] into dst, dropping a quote at either end and every LF.
// An interior quote is dropped and makes the next interior byte be copied as it
// is, so a doubled quote becomes one.
int span_copy(const char *src, char *dst, std::ptrdiff_t first, std::ptrdiff_t last) {
    dst[0] = '\0';
    if (src[0] == '\0' || first > last || first < 0) return -1;
    if (static_cast<std::size_t>(last) > std::strlen(src)) return -2;
    std::size_t w = 0;
    bool escaped = false;
    for (std::ptrdiff_t j = first; j <= last; ++j) {
        char c = src[j];
        bool keep;
        if (j == first || j == last) {
            keep = c != quote && c != '\n';
        } else if (escaped) {
            escaped = false;
            keep = c != '\n';
        } else if (c == quote) {
            escaped = true;
            keep = false;
        } else {
            keep = c != '\n';
        }
        if (keep) dst[w++] = c;
    }
    dst[w] = '\0';
    return 0;
}

int DLM_sget(const char *rec, char *out, int n, char sep) {
    if (out) out[0] = '\0';
    if (!rec || !out || n < 1) return ST_BADARG;
    if (*rec == '\0') return ST_NODATA;
    if (DLM_count(rec, sep) + 1 < n) return ST_NOFIELD;
    if (n == 1) {
        std::ptrdiff_t p = DLM_seppos(rec, 1, sep);
        if (p > 0) span_copy(rec, out, 0, p - 1);
        return ST_OK;
    }
    std::ptrdiff_t p = DLM_seppos(rec, n - 1, sep);
    std::ptrdiff_t e = DLM_seppos(rec, n, sep);
    if (e < 0) {
        span_copy(rec, out, p + 1, static_cast<std::ptrdiff_t>(std::strlen(rec)));
    } else if (e != p + 1) {
        span_copy(rec, out, p + 1, e - 1);
    }
    return ST_OK;
}

std::ptrdiff_t DLM_len(const char *rec, int n, char sep) {
    if (!rec) return ST_BADARG;
    char *text = scratch_take(std::strlen(rec) + 1);
    if (!text) return ST_NOMEM;
    std::ptrdiff_t r = DLM_sget(rec, text, n, sep);
    if (r == ST_OK) r = static_cast<std::ptrdiff_t>(std::strlen(text));
    scratch_drop(text);
    return r;
}

} // namespace oracle

// numbers.cpp
namespace oracle {

namespace {

constexpr bool is_allowed(char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == ',' || c == '-' || c == '.' || c == 'e' ||
           c == 'E' || c == ' ' || c == '\n';
}

constexpr bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

const char *skip_space(const char *s) {
    while (is_space(*s)) ++s;
    return s;
}

// The end of the longest decimal constant at s: digits with an optional full
// stop among them (at least one digit in all), then an exponent when e or E,
// an optional sign and at least one digit follow. s itself when there is none.
// `lead` is the power of ten of the first non-zero digit, so that a value out
// of range can be told too large from too small.
const char *decimal_end(const char *s, long long &lead) {
    const char *p = s;
    bool dot = false;
    long long whole = 0, count = 0, first = -1; // digits before the stop, all, first non-zero
    for (;; ++p) {
        if (*p == '.' && !dot) {
            dot = true;
        } else if (is_digit(*p)) {
            if (first < 0 && *p != '0') first = count;
            ++count;
            if (!dot) ++whole;
        } else {
            break;
        }
    }
    if (count == 0) return s;
    lead = first < 0 ? 0 : whole - 1 - first;
    if (*p == 'e' || *p == 'E') {
        const char *e = p + 1;
        bool neg = *e == '-';
        if (*e == '-' || *e == '+') ++e;
        long long exp = 0;
        const char *digits_at = e;
        for (; is_digit(*e); ++e)
            if (exp < 1'000'000) exp = exp * 10 + (*e - '0');
        if (e > digits_at) {
            lead += neg ? -exp : exp;
            p = e;
        }
    }
    return p;
}

} // namespace

int num_check(char *text) {
    if (*text == '\0') return ST_NODATA;
    int st = ST_OK;
    for (const char *p = text; *p; ++p) {
        if (!is_allowed(*p)) {
            st = ST_NOTNUM;
            break;
        }
    }
    char *w = text;
    for (const char *p = text; *p; ++p)
        if (*p != ',') *w++ = *p;
    *w = '\0';
    return *text == '\0' ? ST_NODATA : st;
}

// Leading white space, one optional sign, then digits, wrapping around in 32
// bits. Text without digits gives 0.
std::int32_t num_int(const char *text) {
    const char *s = skip_space(text);
    bool neg = *s == '-';
    if (*s == '-' || *s == '+') ++s;
    std::uint32_t v = 0;
    for (; is_digit(*s); ++s) v = v * 10u + static_cast<std::uint32_t>(*s - '0');
    return static_cast<std::int32_t>(neg ? 0u - v : v);
}

// The longest leading decimal constant, correctly rounded by the standard
// library; beyond the double range gives infinity, below it zero, each with
// the sign of the text. Text without a constant gives 0.
double num_real(const char *text) {
    const char *s = skip_space(text);
    bool neg = *s == '-';
    if (*s == '-' || *s == '+') ++s;
    long long lead = 0;
    const char *end = decimal_end(s, lead);
    if (end == s) return 0.0;
    double v = 0.0;
    auto [ptr, ec] = std::from_chars(s, end, v, std::chars_format::general);
    if (ptr != end) std::abort(); // the constant was not read whole
    if (ec == std::errc::result_out_of_range)
        v = lead >= 0 ? std::numeric_limits<double>::infinity() : 0.0;
    else if (ec != std::errc())
        std::abort();
    return neg ? -v : v;
}

int DLM_iget(const char *rec, int *out, int n, char sep) {
    return scratch_number(
        rec, out, [&](char *text) { return DLM_sget(rec, text, n, sep); }, num_int);
}

int DLM_lget(const char *rec, int *out, int n, char sep) { return DLM_iget(rec, out, n, sep); }

int DLM_fget(const char *rec, float *out, int n, char sep) {
    return scratch_number(
        rec, out, [&](char *text) { return DLM_sget(rec, text, n, sep); },
        [](const char *text) { return static_cast<float>(num_real(text)); });
}

int DLM_dget(const char *rec, double *out, int n, char sep) {
    return scratch_number(
        rec, out, [&](char *text) { return DLM_sget(rec, text, n, sep); }, num_real);
}

} // namespace oracle

// fixed.cpp
namespace oracle {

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

// v / 10^k; past the table the division is done in steps, so that a finite
// value keeps its magnitude instead of meeting an infinite divisor.
double scale_down(double v, int k) {
    for (; k > pow10_max && v != 0.0 && std::isfinite(v); k -= pow10_max) v /= pow10[pow10_max];
    return k > pow10_max ? v : v / pow10[k];
}

int fixed_number_text(const char *rec, char *text, int pos, int len, int decimals) {
    int st = FL_sget(rec, text, pos, len);
    if (st == ST_OK && (decimals < 0 || decimals > len)) st = ST_BADARG;
    return st;
}

} // namespace

int FL_sget(const char *rec, char *out, int pos, int len) {
    if (out) out[0] = '\0';
    if (!rec || !out || pos < 1 || len < 1) return ST_BADARG;
    if (*rec == '\0') return ST_NODATA;
    // Both terms are at least 1, so the unsigned sum cannot wrap.
    std::uint32_t end = static_cast<std::uint32_t>(pos) + static_cast<std::uint32_t>(len) - 1u;
    if (std::strlen(rec) < end) return ST_NODATA;
    span_copy(rec, out, pos - 1, static_cast<std::ptrdiff_t>(end) - 1);
    return ST_OK;
}

int FL_iget(const char *rec, int *out, int pos, int len) {
    return scratch_number(
        rec, out, [&](char *text) { return FL_sget(rec, text, pos, len); }, num_int);
}

int FL_lget(const char *rec, int *out, int pos, int len) { return FL_iget(rec, out, pos, len); }

int FL_fget(const char *rec, float *out, int pos, int len, int decimals) {
    return scratch_number(
        rec, out, [&](char *text) { return fixed_number_text(rec, text, pos, len, decimals); },
        [&](const char *text) {
            float v = static_cast<float>(num_real(text));
            return decimals == 0 ? v : static_cast<float>(scale_down(v, decimals));
        });
}

int FL_dget(const char *rec, double *out, int pos, int len, int decimals) {
    return scratch_number(
        rec, out, [&](char *text) { return fixed_number_text(rec, text, pos, len, decimals); },
        [&](const char *text) { return scale_down(num_real(text), decimals); });
}

} // namespace oracle

namespace oracle {

int narrow(std::ptrdiff_t r) { return r > INT_MAX ? ST_TOOLONG : static_cast<int>(r); }

} // namespace oracle
