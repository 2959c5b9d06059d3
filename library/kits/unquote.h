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
#include <concepts>
#include <type_traits>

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
// avx512.h), unquote a long field block by block as the walk goes on
// (text_as_walked below, by the block operations of avx2.h's and avx512.h's
// kits), and unquote whole spans by block operations of its own (unquote:
// avx512.h's VBMI2 kit).
template <class K>
concept PlainCopier = requires(const char *p, char *d) {
    K::copy_plain(p, std::size_t{1}, d);
};
template <class K>
concept WalkUnquoter = requires(char *d, typename K::Mask m) {
    K::dropped_quotes(m, m);
    K::store_block_kept(std::uintptr_t{0}, m, d);
    K::store_block(std::uintptr_t{0}, d);
};
// (plain_block(a, sep): whether the block at a holds no separator, quote or
// line end, for text_as_walked to pass it by one test.)
template <class K>
concept PlainBlockFinder = requires(char sep) {
    { K::plain_block(std::uintptr_t{0}, sep) } -> std::same_as<bool>;
};
// (store_plain_blocks(a, sep, inside, d): the blocks from a on that hold
// no quote or line end, nor, outside quotes, a separator, stored at d by a
// loop of the kit's own, where the kit says so by its constant
// stores_plain_runs.)
template <class K>
concept PlainRunStorer = requires(char sep, typename K::Mask m, char *d) {
    requires K::stores_plain_runs;
    { K::store_plain_blocks(std::uintptr_t{0}, sep, m, d) } -> std::same_as<std::size_t>;
};
template <class K>
concept BlockUnquoter = WalkUnquoter<K> && requires(const char *p, char *d) {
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

// The text of a field of the first line that runs past the block of its
// first byte and the next, on a kit that unquotes as it walks: each block's bytes
// of the field are unquoted and stored as the walk goes on to find its end, so
// that the field is read once and the walk and the copy overlap. From
// field()'s hand (walk.h): the block at c, its masks b, its unquoted
// separators, the field's bits there and the parity after it. A field that
// ends in the next block is left to field() (returns false): its two masked
// stores, one a block, would cost it more than the walk and one copy after it.
// The rules are those above; such a field holds no LF. Its last byte is known
// only at its end: when that is the last byte of a block, a quote there was
// stored as if interior (escaped), and is taken back.
template <class K, class B, class M = typename K::Mask>
COLVANE_INLINE bool text_as_walked(walk::CursorOf<K> c, B b, M seps, M from, M inside, char sep,
                                   char *out) {
    walk::CursorOf<K> next = c;
    B next_b = b;
    const M next_seps = walk::next_line_block<K>(next, next_b, sep, inside);
    if (next_seps | next_b.eol) return false;
    char *d = out;
    M carry = 0, escaped_last = 0;
    // The field's bytes of the block at c, which start at from's first bit
    // (first: that bit, or none) and end at its first separator or line end
    // from there (stop: that bit, or none).
    const auto take = [&](M from, M first, M stop) {
        // The quotes to drop are found from the field's start on before its
        // end is known, so that only two steps wait for the end: the bytes
        // up to it and the last byte's quote. A quote past the end changes
        // no drop before it: a run of quotes ends before a separator.
        const M q = b.quote & from;
        const M drop = K::dropped_quotes(q & ~first, carry) | (q & first);
        const M bytes = from & K::below(static_cast<unsigned>(std::countr_zero(stop)));
        const M last = ((stop & (M{0} - stop)) >> 1) & bytes;
        const M keep = bytes & ~(drop | (q & last));
        d -= static_cast<std::size_t>(stop & escaped_last);
        d += K::store_block_kept(c.address, keep, d);
        escaped_last = (keep & q) >> (K::width - 1);
    };
    take(from, from & (M{0} - from), 0);
    M first = from == 0; // the field starts at the next block
    c = next, b = next_b, seps = next_seps;
    for (;;) {
        // A block wholly within the field with nothing to drop, as most of a
        // long field's are, is its own text.
        while (!(seps | b.eol | b.quote)) {
            K::store_block(c.address, d);
            d += K::width;
            carry = escaped_last = first = 0;
            // So are the next blocks that the kit's own loop finds to hold
            // no quote, line end or (outside quotes) separator, or the next
            // block where the kit finds in it no separator, quote or line
            // end, by one test: their masks are left unmade.
            if constexpr (PlainRunStorer<K>) {
                const std::size_t n = K::store_plain_blocks(c.address + K::width, sep, inside, d);
                c.address += n;
                c.index += static_cast<std::ptrdiff_t>(n);
                d += n;
            } else if constexpr (PlainBlockFinder<K>) {
                if (K::plain_block(c.address + K::width, sep)) {
                    walk::next_block<K>(c);
                    continue;
                }
            }
            seps = walk::next_line_block<K>(c, b, sep, inside);
        }
        const M stop = seps | b.eol;
        take(static_cast<M>(~M{0}), first, stop);
        if (stop) break;
        first = 0;
        seps = walk::next_line_block<K>(c, b, sep, inside);
    }
    *d = '\0';
    return true;
}

// The road of a field that runs past the block of its first byte, on a kit
// that unquotes as it walks: text_as_walked inline (this tag). A kit's file
// may hand sget a road of its own instead, such as a routine that calls
// text_as_walked out of line, or walk::WalkOn{}, none.
struct TextAsWalked {};

// Field n >= 1 of a non-empty record, walked to and unquoted into out (the
// kit's sget): ST_OK or ST_NOFIELD.
template <class K, class Long = TextAsWalked>
COLVANE_INLINE int sget(const char *rec, std::ptrdiff_t n, char sep, char *out,
                        Long long_text = {}) {
    Span s;
    int st;
    if constexpr (WalkUnquoter<K> && std::is_same_v<Long, TextAsWalked>) {
        st = walk::field<K>(rec, n, sep, &s, [&](const auto &c, const auto &b, auto... masks) {
            return text_as_walked<K>(c, b, masks..., sep, out);
        });
    } else if constexpr (WalkUnquoter<K> && !std::is_same_v<Long, walk::WalkOn>) {
        st = walk::field<K>(rec, n, sep, &s,
                            [&](auto... hand) { return long_text(hand..., sep, out); });
    } else {
        st = walk::field<K>(rec, n, sep, &s);
    }
    if (st == ST_OK && s.first <= s.last) unquote<K>(rec, s, out);
    return st;
}

// Field 1 of a non-empty record into out, on a kit that takes it from its
// first block (blocks.h): ST_OK. When no separator or line end comes there
// before a quote, walked(rec, 1, sep, out) takes it: sget() unless the kit
// hands its own routine of it, so that this one needs no frame of its own.
template <class K, class Walked>
COLVANE_INLINE int first_sget(const char *rec, char sep, char *out, Walked walked) {
    Span s;
    if (!walk::first_field<K>(rec, sep, &s)) return walked(rec, 1, sep, out);
    if (s.first <= s.last) unquote<K>(rec, s, out);
    return ST_OK;
}
template <class K>
COLVANE_INLINE int first_sget(const char *rec, char sep, char *out) {
    return first_sget<K>(rec, sep, out, [](const char *r, std::ptrdiff_t n, char c, char *o) {
        return sget<K>(r, n, c, o);
    });
}

} // namespace colvane::unquoting
