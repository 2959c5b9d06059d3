// SPDX-License-Identifier: MIT
// The AVX2 32-byte kit's routines: the walks and the unquoting compiled for its
// instructions, and its row of the table.
#include "kits/platform.h"

#if defined(COLVANE_KIT_AVX2_32BYTE)
#include "kits/avx2_32byte.h"
#include "kits/unquote.h"
#include "kits/walk.h"
#include "kits/walk_layout.h" // after walk.h: see there

namespace colvane::avx2_32byte {

COLVANE_AVX2 COLVANE_FLATTEN int count(const char *rec, char sep) {
    return walk::field_count<Avx2_32Byte>(rec, sep);
}
COLVANE_AVX2 COLVANE_FLATTEN int field(const char *rec, std::ptrdiff_t n, char sep, Span *f) {
    return walk::field<Avx2_32Byte>(rec, n, sep, f);
}
COLVANE_AVX2 COLVANE_FLATTEN std::size_t length_within(const char *rec, std::size_t limit) {
    return walk::length_within<Avx2_32Byte>(rec, limit);
}
COLVANE_AVX2 COLVANE_FLATTEN std::size_t unquote(const char *src, const Span &s, char *dst) {
    return unquoting::unquote<Avx2_32Byte>(src, s, dst);
}
COLVANE_AVX2 COLVANE_FLATTEN std::size_t unquoted_length(const char *src, const Span &s) {
    return unquoting::unquoted_length<Avx2_32Byte>(src, s);
}
COLVANE_AVX2 COLVANE_FLATTEN int sget(const char *rec, std::ptrdiff_t n, char sep, char *out) {
    return unquoting::sget<Avx2_32Byte>(rec, n, sep, out);
}

constinit const Kit kit = {Avx2_32Byte::name, needs,   count,           field,
                           length_within,     unquote, unquoted_length, sget};

} // namespace colvane::avx2_32byte
#endif
