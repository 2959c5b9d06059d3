// SPDX-License-Identifier: MIT
// The walks over a delimited record, written once over a block kit (kit.h):
// the field count, the record's length and the span of a field. Quoting is
// decided by parity alone: a separator counts only while an even number of
// quotes has been seen.
//
// The record is read in blocks of 64 bytes. Each block becomes bit masks of its
// separators, quotes, line ends and NULs; the quote parity at every byte is the
// prefix XOR of the quote mask, carried from block to block. The walks find
// the terminating NUL in the same loads, so the count and the search of the
// first line read the record once, with no length taken first; only a field
// past the first line's end costs more, a count of the whole buffer and, for
// the field after the last, its length (later_line_field). kits.cpp compiles
// the walks for each kit.
#pragma once

#include "internal.h"

#include <bit>

namespace colvane {

// Only kits.cpp includes this file; its walks are stamped there for each kit.
namespace {

// An address difference as a record index (below zero for a block that starts
// before the record).
COLVANE_INLINE std::ptrdiff_t index_of(std::uintptr_t i) { return static_cast<std::ptrdiff_t>(i); }

// Where the walk is among a record's blocks, from the one that holds its first
// byte to the one that holds its NUL: the block's address, the record index of
// its bit 0 (below zero for a first block that starts before the record) and
// the bits that are bytes of the record, as far as its start tells.
struct Cursor {
    std::uintptr_t address;
    std::ptrdiff_t index;
    std::uint64_t keep;
};

template <class K>
COLVANE_INLINE Cursor first_block(const char *rec) {
    const auto r = reinterpret_cast<std::uintptr_t>(rec);
    const std::uintptr_t a = r & ~(K::align - 1);
    return Cursor{a, index_of(a - r), ~std::uint64_t{0} << (r - a)};
}

COLVANE_INLINE void next_block(Cursor &c) {
    c.address += block_size;
    c.index += static_cast<std::ptrdiff_t>(block_size);
    c.keep = ~std::uint64_t{0};
}

// The count's blocks take the same steps, whatever they hold, but for one:
// the quote parity of a block without quotes is the one it started with,
// which skips the carry-less product. A branch on whether a block holds
// separators, as the count once had, is mispredicted wherever the fields of a
// record vary, and cost the varied records 2.5 times their time; the one on
// quotes wins on every record set measured (docs/performance.md).
//
// The block at the cursor, its bits limited to the record's bytes: none before
// the record's start, none from the NUL on; `end` is the NUL's index in the
// block, or 64 when it holds none. The count of trailing zeros is defined even
// where the bits above the NUL are not (they may stand for bytes outside the
// record), and so is every mask made from it.
template <class K>
COLVANE_INLINE Block block(const Cursor &c, char sep, unsigned &end) {
    Block b = K::template load<false>(c.address, sep);
    end = static_cast<unsigned>(std::countr_zero(b.nul & c.keep));
    const std::uint64_t keep = c.keep & K::below(end);
    b.sep &= keep;
    b.quote &= keep;
    return b;
}

// The unquoted separators of a block. `inside` is all ones when the block
// starts within quotes, and is left so for the next block.
template <class K>
COLVANE_INLINE std::uint64_t unquoted(const Block &b, std::uint64_t &inside) {
    if (!b.quote) return b.sep & ~inside;
    const std::uint64_t in = K::prefix_xor(b.quote) ^ inside;
    inside = 0 - (in >> 63);
    return b.sep & ~in;
}

template <class K>
COLVANE_INLINE std::ptrdiff_t count(const char *rec, char sep) {
    std::uint64_t inside = 0;
    std::ptrdiff_t seps = 0;
    for (Cursor c = first_block<K>(rec);; next_block(c)) {
        unsigned end;
        const Block b = block<K>(c, sep, end);
        seps += K::popcount(unquoted<K>(b, inside));
        if (end < block_size) return seps + 1;
    }
}

// The record's length, or limit when it has at least limit bytes.
template <class K>
COLVANE_INLINE std::size_t length_within(const char *rec, std::size_t limit) {
    for (Cursor c = first_block<K>(rec);; next_block(c)) {
        if (c.index >= 0 && static_cast<std::size_t>(c.index) >= limit) return limit;
        unsigned end;
        block<K>(c, '\0', end);
        if (end < block_size) {
            const auto len = static_cast<std::size_t>(c.index + end);
            return len < limit ? len : limit;
        }
    }
}

// The first line's part of the block at the cursor: its separators and quotes,
// none before the record's start and none from the line's end on, and in eol
// the end (CR, LF or NUL) when the block holds it. Past the end may lie bytes
// past the NUL; as in block(), their bits are cleared before any decision.
template <class K>
COLVANE_INLINE Block line_block(const Cursor &c, char sep) {
    Block b = K::template load<true>(c.address, sep);
    const auto e = static_cast<unsigned>(std::countr_zero((b.eol | b.nul) & c.keep));
    const std::uint64_t line = e < block_size ? low_bits(e) & c.keep : c.keep;
    b.sep &= line;
    b.quote &= line;
    b.eol = e < block_size ? std::uint64_t{1} << e : 0;
    return b;
}

// Moves to the next block of the first line and gives its unquoted separators.
// A block with no separator and no end (the inside of a long quoted field)
// only updates the quote parity: a branch that such fields keep predicted,
// and that skips the carry-less product where most blocks have quotes.
template <class K>
COLVANE_INLINE std::uint64_t next_line_block(Cursor &c, Block &b, char sep, std::uint64_t &inside) {
    next_block(c);
    b = line_block<K>(c, sep);
    if (b.sep | b.eol) return unquoted<K>(b, inside);
    inside ^= 0 - static_cast<std::uint64_t>(K::popcount(b.quote) & 1);
    return 0;
}

// Field n when the first line, which ends at index end, has fewer than n - 1
// separators: then the fields are counted over the whole buffer. With count +
// 1 = n the field is the rest of the buffer, from past the line end to the NUL;
// with more fields it is empty.
template <class K>
int later_line_field(const char *rec, std::ptrdiff_t n, std::ptrdiff_t end, char sep, Span *f) {
    const std::ptrdiff_t fields = count<K>(rec, sep);
    if (fields + 1 < n) return ST_NOFIELD;
    const std::ptrdiff_t last =
        fields + 1 == n ? static_cast<std::ptrdiff_t>(length_within<K>(rec, SIZE_MAX)) : end - 1;
    *f = Span{end + 1, last, false};
    return ST_OK;
}

// Field n >= 1 of a non-empty record. The blocks are passed by the count of
// their unquoted separators until the one that ends field n - 1 is in view,
// where a bit selection finds it; then the first unquoted separator or end after
// it ends the field. A field of the first line holds no LF, so it is plain when
// no quote falls within it.
template <class K>
COLVANE_INLINE int field(const char *rec, std::ptrdiff_t n, char sep, Span *f) {
    std::uint64_t inside = 0;
    Cursor c = first_block<K>(rec);
    Block b = line_block<K>(c, sep);
    std::uint64_t seps = unquoted<K>(b, inside);
    std::uint64_t from = c.keep; // the field's bits in this block
    std::ptrdiff_t first = 0;
    for (std::ptrdiff_t need = n - 1; need > 0;) {
        const std::ptrdiff_t here = K::popcount(seps);
        if (here >= need) {
            const std::ptrdiff_t opening = K::select(seps, need - 1);
            first = c.index + opening + 1;
            from = ~std::uint64_t{0} << opening << 1;
            break;
        }
        if (b.eol) return later_line_field<K>(rec, n, c.index + std::countr_zero(b.eol), sep, f);
        need -= here;
        seps = next_line_block<K>(c, b, sep, inside);
    }
    std::uint64_t quotes = 0;
    for (;;) {
        if (const std::uint64_t stop = (seps | b.eol) & from) {
            const auto e = static_cast<unsigned>(std::countr_zero(stop));
            quotes |= b.quote & from & low_bits(e);
            const std::ptrdiff_t last = c.index + e - 1;
            *f = Span{first, last, !quotes && first <= last};
            return ST_OK;
        }
        quotes |= b.quote & from;
        from = ~std::uint64_t{0};
        seps = next_line_block<K>(c, b, sep, inside);
    }
}

} // namespace
} // namespace colvane
