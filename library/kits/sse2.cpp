// SPDX-License-Identifier: MIT
// The SSE2 kit's routines: the walks and the unquoting compiled for its
// instructions, and its row of the table.
#include "kits/platform.h"

#if defined(COLVANE_KIT_SSE2)
#include "kits/sse2.h"
#include "kits/unquote.h"
#include "kits/walk.h"
#include "kits/walk_layout.h" // after walk.h: see there

namespace colvane::sse2 {

COLVANE_FLATTEN int count(const char *rec, char sep) { return walk::field_count<Sse2>(rec, sep); }
COLVANE_FLATTEN int field(const char *rec, std::ptrdiff_t n, char sep, Span *f) {
    return walk::field<Sse2>(rec, n, sep, f);
}
COLVANE_FLATTEN std::size_t length_within(const char *rec, std::size_t limit) {
    return walk::length_within<Sse2>(rec, limit);
}
COLVANE_FLATTEN std::size_t unquote(const char *src, const Span &s, char *dst) {
    return unquoting::unquote<Sse2>(src, s, dst);
}
COLVANE_FLATTEN std::size_t unquoted_length(const char *src, const Span &s) {
    return unquoting::unquoted_length<Sse2>(src, s);
}
COLVANE_FLATTEN int sget(const char *rec, std::ptrdiff_t n, char sep, char *out) {
    return unquoting::sget<Sse2>(rec, n, sep, out);
}

constinit const Kit kit = {Sse2::name,    needs,   count,           field,
                           length_within, unquote, unquoted_length, sget};

} // namespace colvane::sse2
#endif
