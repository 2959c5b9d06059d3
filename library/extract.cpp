// Fields as text: locating a delimited field and copying a span unquoted.
#include "internal.h"

namespace colvane {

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

} // namespace colvane
