// SPDX-License-Identifier: MIT
// The NEON kit's routines: the walks and the unquoting compiled for its
// instructions, and its row of the table.
#include "kits/platform.h"

#if defined(COLVANE_KIT_NEON)
#include "kits/neon.h"
#include "kits/unquote.h"
#include "kits/walk.h"
#include "kits/walk_layout.h" // after walk.h: see there

namespace colvane::neon {

COLVANE_FLATTEN int count(const char *rec, char sep) { return walk::field_count<Neon>(rec, sep); }
COLVANE_FLATTEN int field(const char *rec, std::ptrdiff_t n, char sep, Span *f) {
    return walk::field<Neon>(rec, n, sep, f);
}
COLVANE_FLATTEN std::size_t length_within(const char *rec, std::size_t limit) {
    return walk::length_within<Neon>(rec, limit);
}
COLVANE_FLATTEN std::size_t unquote(const char *src, const Span &s, char *dst) {
    return unquoting::unquote<Neon>(src, s, dst);
}
COLVANE_FLATTEN std::size_t unquoted_length(const char *src, const Span &s) {
    return unquoting::unquoted_length<Neon>(src, s);
}
COLVANE_FLATTEN int sget(const char *rec, std::ptrdiff_t n, char sep, char *out) {
    return unquoting::sget<Neon>(rec, n, sep, out);
}

constinit const Kit kit = {Neon::name,    needs,   count,           field,
                           length_within, unquote, unquoted_length, sget};

} // namespace colvane::neon
#endif
