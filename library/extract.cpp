// Fields as text: locating a delimited field and copying a span unquoted.
#include "internal.h"

namespace colvane {

namespace {

// Walks src[first..last] under the copy rules and hands each byte that stays to
// keep(). A quote at either end and every LF are dropped; an interior quote is
// dropped and makes the next interior byte stay as it is, so a doubled quote
// becomes one.
template <class Keep>
COLVANE_INLINE void walk_span(const char *src, const Span &s, Keep keep) {
    const char *p = src + s.first, *last = src + s.last;
    if (*p != quote && *p != '\n') keep(*p);
    if (p == last) return;
    for (++p; p < last; ++p) {
        if (*p == quote) {
            if (++p == last) break;
            if (*p != '\n') keep(*p);
        } else if (*p != '\n') {
            keep(*p);
        }
    }
    if (*last != quote && *last != '\n') keep(*last);
}

constexpr bool is_number_byte(char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == ',' || c == '-' || c == '.' || c == 'e' ||
           c == 'E' || c == ' ' || c == '\n';
}

} // namespace

// The span may end at the record's NUL, which ends the text there; no other
// NUL can be inside it.
std::size_t unquote(const char *src, const Span &s, char *dst) {
    if (s.plain) {
        auto n = static_cast<std::size_t>(s.last - s.first) + 1;
        std::memcpy(dst, src + s.first, n);
        dst[n] = '\0';
        return n;
    }
    std::size_t w = 0;
    walk_span(src, s, [&](char c) {
        if (c != '\0') dst[w++] = c;
    });
    dst[w] = '\0';
    return w;
}

std::size_t unquoted_length(const char *src, const Span &s) {
    if (s.plain) return static_cast<std::size_t>(s.last - s.first) + 1;
    std::size_t w = 0;
    walk_span(src, s, [&](char c) { w += c != '\0'; });
    return w;
}

int number_text(const char *src, const Span &s, char *dst) {
    std::size_t w = 0;
    bool numeric = true;
    if (s.plain) {
        for (const char *p = src + s.first, *last = src + s.last; p <= last; ++p) {
            if (*p == ',') continue;
            numeric &= is_number_byte(*p);
            dst[w++] = *p;
        }
    } else if (s.first <= s.last) {
        walk_span(src, s, [&](char c) {
            if (c == ',' || c == '\0') return;
            numeric &= is_number_byte(c);
            dst[w++] = c;
        });
    }
    dst[w] = '\0';
    return w == 0 ? ST_NODATA : numeric ? ST_OK : ST_NOTNUM;
}

int span_copy(const char *src, char *dst, std::ptrdiff_t first, std::ptrdiff_t last) {
    dst[0] = '\0';
    if (src[0] == '\0' || first > last || first < 0) return -1;
    // A NUL before index last means the span runs past the end.
    if (std::memchr(src, '\0', static_cast<std::size_t>(last))) return -2;
    unquote(src, Span{first, last}, dst);
    return 0;
}

int DLM_field(const char *rec, int n, char sep, Span *f) {
    if (!rec || n < 1) return ST_BADARG;
    if (*rec == '\0') return ST_NODATA;
    Walk w = DLM_walk(rec, n, sep);
    if (w.seps < std::ptrdiff_t{n} - 2) return ST_NOFIELD; // count + 1 < n
    // Field count + 1 runs from the end of the first line to the NUL.
    f->first = w.prev + 1;
    f->last = w.seps < std::ptrdiff_t{n} - 1 ? w.len : w.end - 1;
    // A field of the first line holds no LF.
    f->plain = w.seps >= std::ptrdiff_t{n} - 1 && w.quote < f->first && f->first <= f->last;
    return ST_OK;
}

int DLM_sget(const char *rec, char *out, int n, char sep) {
    if (out) out[0] = '\0';
    if (!out) return ST_BADARG;
    Span s;
    int st = DLM_field(rec, n, sep, &s);
    if (st == ST_OK && s.first <= s.last) unquote(rec, s, out);
    return st;
}

std::ptrdiff_t DLM_len(const char *rec, int n, char sep) {
    Span s;
    int st = DLM_field(rec, n, sep, &s);
    if (st != ST_OK) return st;
    return s.first <= s.last ? static_cast<std::ptrdiff_t>(unquoted_length(rec, s)) : 0;
}

} // namespace colvane
