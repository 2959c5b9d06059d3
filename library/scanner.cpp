// Field boundaries of delimited records. Quoting is decided by parity alone: a
// separator counts only while an even number of quotes has been seen.
#include "internal.h"

namespace colvane {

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

} // namespace colvane
