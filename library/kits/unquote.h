// SPDX-License-Identifier: MIT
// Unquoting: a field's text from its span, written once over a block kit
// (blocks.h). Each kit's file compiles it for its kit beside the walks, and the
// requests reach it through the kit's table (Kit::unquote,
// Kit::unquoted_length, and Kit::sget, the field walk and the unquoting in one).
//
// The rules for the bytes src[first..last] of a span: a quote at either end and
// every LF are dropped; an interior quote is dropped and makes the next
// interior byte stay as it is, so a doubled quote becomes one. The span may end
// at the record's NUL, which ends the text there.
#pragma once

#include "kits/blocks.h"
#include "kits/walk.h"

#include <bit>

namespace colvane::unquoting {

// A kit may find the quotes of 64 bytes alone (quotes(p): avx2.h), for spans
// that hold no LF; other kits look for both there.
template <class K>
concept QuoteFinder = requires(const char *p) {
    K::quotes(p);
};

// The first quote, or LF where lf, in p..end - 1, or end. Every byte there
// belongs to the record, so full blocks are loaded as they stand and the rest
// byte by byte.
template <class K>
COLVANE_INLINE const char *next_stop(const char *p, const char *end, bool lf) {
    if constexpr (QuoteFinder<K>) {
        if (!lf) {
            for (; end - p >= static_cast<std::ptrdiff_t>(block_size); p += block_size)
                if (std::uint64_t m = K::quotes(p)) return p + std::countr_zero(m);
            while (p < end && *p != '"') ++p;
            return p;
        }
    }
    for (; end - p >= static_cast<std::ptrdiff_t>(block_size); p += block_size)
        if (std::uint64_t m = K::stops(p)) return p + std::countr_zero(m);
    while (p < end && *p != '"' && (!lf || *p != '\n')) ++p;
    return p;
}

// Walks a span under the rules above, handing each run of bytes that stays to
// keep(from, count). The runs between the quotes and LFs are found a block at
// a time, so a long quoted field costs about a copy; in a span of one line
// the LFs are not looked for, as it holds none.
template <class K, class Keep>
COLVANE_INLINE void runs(const char *src, const Span &s, Keep keep) {
    const char *p = src + s.first, *last = src + s.last;
    if (*p != '"' && *p != '\n' && *p != '\0') keep(p, 1);
    if (p == last) return;
    const char *run = ++p;
    while (p < last) {
        const char *stop = next_stop<K>(p, last, !s.one_line);
        if (stop == last) break;
        keep(run, static_cast<std::size_t>(stop - run));
        p = run = stop + 1;
        if (*stop == '"' && p < last) {
            // The byte after an interior quote stays, unless it is an LF.
            if (*p == '\n') run = p + 1;
            ++p;
        }
    }
    keep(run, static_cast<std::size_t>(last - run));
    if (*last != '"' && *last != '\n' && *last != '\0') keep(last, 1);
}

// A kit may copy plain bytes by moves of its own (copy_plain: avx2.h,
// avx512.h), and unquote whole spans by block operations of its own
// (unquote: avx512.h's VBMI2 kit).
template <class K>
concept PlainCopier = requires(const char *p, char *d) {
    K::copy_plain(p, std::size_t{1}, d);
};
template <class K>
concept BlockUnquoter = requires(const char *p, char *d) {
    K::template unquote<true>(p, 1, d);
};

// The n >= 1 bytes at p to dst, by the kit's moves where it has them.
template <class K>
COLVANE_INLINE void copy(const char *p, std::size_t n, char *dst) {
    if constexpr (PlainCopier<K>)
        K::copy_plain(p, n, dst);
    else
        std::memcpy(dst, p, n);
}

// For 0 <= s.first <= s.last <= strlen(src): writes the text and a NUL and
// returns the text's length.
template <class K>
COLVANE_INLINE std::size_t unquote(const char *src, const Span &s, char *dst) {
    const auto n = static_cast<std::size_t>(s.last - s.first) + 1;
    std::size_t w = 0;
    // A branch for each kind of span: a plain span's copy then starts as soon
    // as its first byte is known, while the bare flag, which waits on two
    // loads of the record, is still on its way. On the varied records, where
    // the branch is taken at random, it still costs less than that wait.
    if (s.plain) {
        w = n;
        copy<K>(src + s.first, w, dst);
    } else if (s.bare) {
        w = n - 2;
        if (w > 0) copy<K>(src + s.first + 1, w, dst);
    } else if constexpr (BlockUnquoter<K>) {
        w = K::template unquote<true>(src + s.first, n, dst);
    } else {
        const auto keep = [&](const char *from, std::size_t count) {
            if (count > 0) copy<K>(from, count, dst + w);
            w += count;
        };
        runs<K>(src, s, keep);
    }
    dst[w] = '\0';
    return w;
}

// The length of the text that unquote writes, without writing it.
template <class K>
COLVANE_INLINE std::size_t unquoted_length(const char *src, const Span &s) {
    const auto n = static_cast<std::size_t>(s.last - s.first) + 1;
    if (s.plain) return n;
    if (s.bare) return n - 2;
    if constexpr (BlockUnquoter<K>) {
        return K::template unquote<false>(src + s.first, n, nullptr);
    } else {
        std::size_t w = 0;
        const auto keep = [&](const char *, std::size_t count) { w += count; };
        runs<K>(src, s, keep);
        return w;
    }
}

// Field n >= 1 of a non-empty record, walked to and unquoted into out (the
// kit's sget): ST_OK or ST_NOFIELD.
template <class K>
COLVANE_INLINE int sget(const char *rec, std::ptrdiff_t n, char sep, char *out) {
    Span s;
    const int st = walk::field<K>(rec, n, sep, &s);
    if (st == ST_OK && s.first <= s.last) unquote<K>(rec, s, out);
    return st;
}

} // namespace colvane::unquoting
