// SPDX-License-Identifier: MIT
// The straightforward routines the library started from, kept as the reference
// that the fast routines are compared with. Every query rescans the record: a
// full count, and each separator search counts again before it searches. The
// scratch buffer is taken from the heap on every call. Numbers are read by the
// standard library (std::from_chars), independently of the library's own
// converters: the reals, the powers of ten of implied decimals and, nine digits
// at a time, the integers.
#include "oracle.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <system_error>

namespace oracle {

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

// The scanner: field count and separator search.
namespace oracle {

std::ptrdiff_t DLM_count(const char *rec, char sep) {
    if (!rec) return ST_BADARG;
    if (*rec == '\0') return ST_NODATA;
    bool quoted = false;
    std::ptrdiff_t seps = 0;
    for (const char *p = rec; *p; ++p) {
        if (*p == '"') quoted = !quoted;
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
        if (rec[i] == '"') quoted = !quoted;
        if (rec[i] == sep && !quoted && ++found == n) break;
    }
    return i;
}

} // namespace oracle

// Field extraction: the span copier and the text getters.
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
            keep = c != '"' && c != '\n';
        } else if (escaped) {
            escaped = false;
            keep = c != '\n';
        } else if (c == '"') {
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

int DLM_field(const char *rec, int n, char sep, std::ptrdiff_t *first, std::ptrdiff_t *last) {
    if (!rec || n < 1) return ST_BADARG;
    if (*rec == '\0') return ST_NODATA;
    if (DLM_count(rec, sep) + 1 < n) return ST_NOFIELD;
    if (n == 1) {
        *first = 0;
        *last = DLM_seppos(rec, 1, sep) - 1;
        return ST_OK;
    }
    std::ptrdiff_t p = DLM_seppos(rec, n - 1, sep);
    std::ptrdiff_t e = DLM_seppos(rec, n, sep);
    *first = p + 1;
    *last = e < 0 ? static_cast<std::ptrdiff_t>(std::strlen(rec)) : e - 1;
    return ST_OK;
}

int DLM_sget(const char *rec, char *out, int n, char sep) {
    if (out) out[0] = '\0';
    if (!out) return ST_BADARG;
    std::ptrdiff_t first = 0, last = 0;
    int st = DLM_field(rec, n, sep, &first, &last);
    if (st == ST_OK && first <= last) span_copy(rec, out, first, last);
    return st;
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
// bits. Text without digits gives 0. The digits are read by the standard
// library nine at a time, and the value is kept modulo 2^32 in 64 bits.
std::int32_t num_int(const char *text) {
    const char *s = skip_space(text);
    bool neg = *s == '-';
    if (*s == '-' || *s == '+') ++s;
    const char *end = s;
    while (is_digit(*end)) ++end;
    std::uint64_t v = 0;
    for (const char *p = s; p < end;) {
        const char *q = end - p > 9 ? p + 9 : end;
        std::uint64_t chunk = 0, scale = 1;
        std::from_chars(p, q, chunk);
        for (const char *c = p; c < q; ++c) scale *= 10;
        v = (v * scale + chunk) % 4294967296u;
        p = q;
    }
    if (neg) v = (4294967296u - v) % 4294967296u;
    return static_cast<std::int32_t>(v >= 2147483648u ? static_cast<std::int64_t>(v) - 4294967296
                                                      : static_cast<std::int64_t>(v));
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

// 10^k as the correctly rounded double, read by the standard library.
constexpr int pow10_max = 308;

double pow10(int k) {
    const std::string text = "1e" + std::to_string(k);
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

// v / 10^k; past the table the division is done in steps, so that a finite
// value keeps its magnitude instead of meeting an infinite divisor.
double scale_down(double v, int k) {
    for (; k > pow10_max && v != 0.0 && std::isfinite(v); k -= pow10_max) v /= pow10(pow10_max);
    return k > pow10_max ? v : v / pow10(k);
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
