// SPDX-License-Identifier: MIT
// The AVX-512 32-byte kit's routines: the walks and the unquoting compiled for
// its instructions, and its row of the table. The walks alone (count, field,
// length_within) need nothing of AVX-512 and are compiled for the AVX2 kit's
// instructions: for AVX-512 GCC keeps values of the walk in mask registers
// where it runs out of general ones, and each move there and back lies in the
// walk's chain (TAB_iget, which takes the field's span alone, 1.04 of the
// time).
#include "kits/platform.h"

#if defined(COLVANE_KIT_AVX2_32BYTE)
#include "kits/avx512_32byte.h"
#include "kits/unquote.h"
#include "kits/walk.h"
#include "kits/walk_layout.h" // after walk.h: see there

namespace colvane::avx512_32byte {

COLVANE_AVX2 COLVANE_FLATTEN std::ptrdiff_t count(const char *rec, char sep) {
    return walk::count<Avx512_32Byte>(rec, sep);
}
COLVANE_AVX2 COLVANE_FLATTEN int field(const char *rec, std::ptrdiff_t n, char sep, Span *f) {
    return walk::field<Avx512_32Byte>(rec, n, sep, f);
}
COLVANE_AVX2 COLVANE_FLATTEN std::size_t length_within(const char *rec, std::size_t limit) {
    return walk::length_within<Avx512_32Byte>(rec, limit);
}
COLVANE_AVX512_32BYTE COLVANE_FLATTEN std::size_t unquote(const char *src, const Span &s,
                                                          char *dst) {
    return unquoting::unquote<Avx512_32Byte>(src, s, dst);
}
COLVANE_AVX512_32BYTE COLVANE_FLATTEN std::size_t unquoted_length(const char *src, const Span &s) {
    return unquoting::unquoted_length<Avx512_32Byte>(src, s);
}
COLVANE_AVX512_32BYTE COLVANE_FLATTEN int sget(const char *rec, std::ptrdiff_t n, char sep,
                                               char *out) {
    return unquoting::sget<Avx512_32Byte>(rec, n, sep, out);
}

constinit const Kit kit = {Avx512_32Byte::name, needs,   count,           field,
                           length_within,       unquote, unquoted_length, sget};

} // namespace colvane::avx512_32byte
#endif
