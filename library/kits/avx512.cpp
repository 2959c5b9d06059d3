// SPDX-License-Identifier: MIT
// The AVX-512 kit's routines: the walks and the unquoting compiled for its
// instructions, and its row of the table.
#include "kits/platform.h"

#if defined(COLVANE_KIT_AVX512)
#include "kits/avx512.h"
#include "kits/unquote.h"
#include "kits/walk.h"
#include "kits/walk_layout.h" // after walk.h: see there

namespace colvane::avx512 {

COLVANE_AVX512 COLVANE_FLATTEN int count(const char *rec, char sep) {
    return walk::field_count<Avx512>(rec, sep);
}
COLVANE_AVX512 COLVANE_FLATTEN int field(const char *rec, std::ptrdiff_t n, char sep, Span *f) {
    return walk::field<Avx512, walk::from_record>(rec, n, sep, f);
}
COLVANE_AVX512 COLVANE_FLATTEN std::size_t length_within(const char *rec, std::size_t limit) {
    return walk::length_within<Avx512>(rec, limit);
}
COLVANE_AVX512 COLVANE_FLATTEN std::size_t unquote(const char *src, const Span &s, char *dst) {
    return unquoting::unquote<Avx512>(src, s, dst);
}
COLVANE_AVX512 COLVANE_FLATTEN std::size_t unquoted_length(const char *src, const Span &s) {
    return unquoting::unquoted_length<Avx512>(src, s);
}
// Field 1 from the first block (Kit::first_sget): on records whose first
// field's length varies, the request's byte loop was mispredicted, and the
// text then took about 1.2 times the block walk's. When a quote comes first
// it jumps to the walk of field 1 in a routine of its own: inlined into this
// one, the long quoted field's walk took twice its time.
//
// That walk passes a long field's plain blocks by the kit's loop of them
// (store_plain_blocks); the walk to other fields by plain_block, as the
// loop, inlined into sget, held registers that its walk needs: field 10 of
// the lines and the varied records took 3% longer.
struct Avx512PlainRuns : Avx512 {
    static constexpr bool stores_plain_runs = true;
};
[[gnu::noinline]] COLVANE_AVX512 COLVANE_FLATTEN int walked_first(const char *rec, std::ptrdiff_t,
                                                                  char sep, char *out) {
    return unquoting::sget<Avx512PlainRuns>(rec, 1, sep, out);
}
COLVANE_AVX512 COLVANE_FLATTEN int first_sget(const char *rec, char sep, char *out) {
    return unquoting::first_sget<Avx512>(rec, sep, out, walked_first);
}
COLVANE_AVX512 COLVANE_FLATTEN int sget(const char *rec, std::ptrdiff_t n, char sep, char *out) {
    return unquoting::sget<Avx512>(rec, n, sep, out);
}

constinit const Kit kit = {Avx512::name, needs,           count, field,     length_within,
                           unquote,      unquoted_length, sget,  first_sget};

} // namespace colvane::avx512
#endif
