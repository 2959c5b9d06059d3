// SPDX-License-Identifier: MIT
// The AVX2 kit's routines: the walks and the unquoting compiled for its
// instructions, and its row of the table.
#include "kits/platform.h"

#if defined(COLVANE_KIT_AVX2)
#include "kits/avx2.h"
#include "kits/unquote.h"
#include "kits/walk.h"
#include "kits/walk_layout.h" // after walk.h: see there

namespace colvane::avx2 {

COLVANE_AVX2 COLVANE_FLATTEN int count(const char *rec, char sep) {
    return walk::field_count<Avx2>(rec, sep);
}
COLVANE_AVX2 COLVANE_FLATTEN int field(const char *rec, std::ptrdiff_t n, char sep, Span *f) {
    return walk::field<Avx2>(rec, n, sep, f);
}
COLVANE_AVX2 COLVANE_FLATTEN std::size_t length_within(const char *rec, std::size_t limit) {
    return walk::length_within<Avx2>(rec, limit);
}
COLVANE_AVX2 COLVANE_FLATTEN std::size_t unquote(const char *src, const Span &s, char *dst) {
    return unquoting::unquote<Avx2>(src, s, dst);
}
COLVANE_AVX2 COLVANE_FLATTEN std::size_t unquoted_length(const char *src, const Span &s) {
    return unquoting::unquoted_length<Avx2>(src, s);
}
// A field that runs past the block of its first byte and the next, stored
// as the walk goes, in a routine of its own: inline in sget, it held more
// registers there, and the other fields' walks took about 3% longer, short
// records' field 1 14%. From the walk's hand (walk.h's field): of the cursor
// and the block the road reads only the block's address and quotes, which
// alone are passed, in registers. False when the field ends in the next
// block, which the walk then takes.
[[gnu::noinline]] COLVANE_AVX2 COLVANE_FLATTEN bool
text_as_walked(std::uintptr_t a, std::uint64_t quote, std::uint64_t from, std::uint64_t inside,
               char sep, char *out) {
    const walk::CursorOf<Avx2> c{a, a, 0, ~std::uint64_t{0}};
    return unquoting::text_as_walked<Avx2>(c, Block{0, quote, 0, 0}, std::uint64_t{0}, from, inside,
                                           sep, out);
}
constexpr auto long_text = [](const walk::CursorOf<Avx2> &c, const Block &b, std::uint64_t,
                              std::uint64_t from, std::uint64_t inside, char sep, char *out) {
    return text_as_walked(c.address, b.quote, from, inside, sep, out);
};

// Field 1 from the first block (Kit::first_sget), as the AVX-512 kits take
// it: where its length varies, the byte loop's end is mispredicted (the
// varied one-block records' field 1 0.85 of the byte loop's time). The
// 32-byte kit's row (avx2_32byte.cpp) does not take it. Where field 1 does
// not end in the first block before any quote, a routine of its own walks
// to it, the one that hands a long field to the road above: in the walk to
// other fields, the road's call held registers that their steps need, and
// field 10 of the columns' lines took 1.06 times as long.
[[gnu::noinline]] COLVANE_AVX2 COLVANE_FLATTEN int walked_first(const char *rec, std::ptrdiff_t,
                                                                char sep, char *out) {
    return unquoting::sget<Avx2>(rec, 1, sep, out, long_text);
}
[[gnu::noinline]] COLVANE_AVX2 COLVANE_FLATTEN int first_sget(const char *rec, char sep,
                                                              char *out) {
    return unquoting::first_sget<Avx2>(rec, sep, out, walked_first);
}
COLVANE_AVX2 COLVANE_FLATTEN int sget(const char *rec, std::ptrdiff_t n, char sep, char *out) {
    if (n == 1) return first_sget(rec, sep, out);
    return unquoting::sget<Avx2>(rec, n, sep, out, walk::WalkOn{});
}

constinit const Kit kit = {Avx2::name, needs,           count, field,     length_within,
                           unquote,    unquoted_length, sget,  first_sget};

} // namespace colvane::avx2
#endif
