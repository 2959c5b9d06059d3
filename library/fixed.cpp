// SPDX-License-Identifier: MIT
// Fixed-position fields: the span of a field given by its 1-based position and
// length.
#include "internal.h"

namespace colvane {

int FIX_span(const char *rec, int pos, int len, Span *s, const Kit &k) {
    if (!rec || pos < 1 || len < 1) return ST_BADARG;
    if (*rec == '\0') return ST_NODATA;
    // Both terms are at least 1, so the unsigned sum cannot wrap.
    const std::uint32_t end =
        static_cast<std::uint32_t>(pos) + static_cast<std::uint32_t>(len) - 1u;
    if (k.length_within(rec, end) < end) return ST_NODATA;
    *s = Span{pos - 1, static_cast<std::ptrdiff_t>(end) - 1};
    return ST_OK;
}

} // namespace colvane
