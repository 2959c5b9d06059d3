// SPDX-License-Identifier: MIT
// The portable kit's routines: the walks and the unquoting compiled for its
// byte loop, and its row of the table.
#include "kits/portable.h"
#include "kits/unquote.h"
#include "kits/walk.h"

namespace colvane::portable {

COLVANE_FLATTEN int count(const char *rec, char sep) {
    return walk::field_count<Portable>(rec, sep);
}
COLVANE_FLATTEN int field(const char *rec, std::ptrdiff_t n, char sep, Span *f) {
    return walk::field<Portable>(rec, n, sep, f);
}
COLVANE_FLATTEN std::size_t length_within(const char *rec, std::size_t limit) {
    return walk::length_within<Portable>(rec, limit);
}
COLVANE_FLATTEN std::size_t unquote(const char *src, const Span &s, char *dst) {
    return unquoting::unquote<Portable>(src, s, dst);
}
COLVANE_FLATTEN std::size_t unquoted_length(const char *src, const Span &s) {
    return unquoting::unquoted_length<Portable>(src, s);
}
COLVANE_FLATTEN int sget(const char *rec, std::ptrdiff_t n, char sep, char *out) {
    return unquoting::sget<Portable>(rec, n, sep, out);
}

constinit const Kit kit = {Portable::name, needs,   count,           field,
                           length_within,  unquote, unquoted_length, sget};

} // namespace colvane::portable
