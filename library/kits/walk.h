// SPDX-License-Identifier: MIT
// The walks over a delimited record, written once over a block kit (blocks.h):
// the field count, the record's length and the span of a field. Quoting is
// decided by parity alone: a separator counts only while an even number of
// quotes has been seen.
//
// The record is read in blocks of K::width bytes. Each block becomes bit masks of its
// separators, quotes, line ends and NULs; the quote parity at every byte is the
// prefix XOR of the quote mask, carried from block to block. The walks find
// the terminating NUL in the same loads, so the count and the search of the
// first line read the record once, with no length taken first; only a field
// past the first line's end costs more, a count of the whole buffer and, for
// the field after the last, its length (later_line_field). Each kit's file
// (portable.cpp, avx2.cpp, ...) compiles the walks for its kit.
#pragma once

#include "kits/blocks.h"

#include <bit>
#include <climits>
#include <concepts>
#include <string_view>
#include <type_traits>

// The kits' files include this one, each for its own kit: the walks are
// local to each (an anonymous namespace), and are inlined into its routines.
namespace colvane::walk {
namespace {

// Where the walk is among a record's blocks, from the one that holds its first
// byte to the one that holds its NUL: the block's address, the record's
// address, the record index of the block's bit 0 (below zero for a first
// block that starts before the record) and the bits that are bytes of the
// record, as far as its start tells. Every mask below is of the kit's Mask
// type, one bit a byte of its blocks.
template <class M>
struct Cursor {
    std::uintptr_t address, record;
    std::ptrdiff_t index;
    M keep;
};

template <class K>
using CursorOf = Cursor<typename K::Mask>;

// A kit may carry the index from block to block (its constant carry_index);
// other kits' walks take it from the two addresses where it is needed, and
// the index carried goes unused, so the compiler drops it. Carried, it holds
// one more register in every walk loop, which 32-bit x86 has too few for;
// taken from the addresses, it costs the AVX2 kit's 64-bit walks 4 to 5% on
// short records' fields (their registers fall out otherwise).
template <class K>
concept CarriesIndex = requires {
    requires K::carry_index;
};

template <class K>
COLVANE_INLINE std::ptrdiff_t index_of(const CursorOf<K> &c) {
    if constexpr (CarriesIndex<K>)
        return c.index;
    else
        return static_cast<std::ptrdiff_t>(c.address - c.record);
}

template <class K>
COLVANE_INLINE CursorOf<K> first_block(const char *rec) {
    using M = typename K::Mask;
    const auto r = reinterpret_cast<std::uintptr_t>(rec);
    const std::uintptr_t a = r & ~(K::align - 1);
    return CursorOf<K>{a, r, static_cast<std::ptrdiff_t>(a - r), static_cast<M>(~M{0} << (r - a))};
}

template <class K>
COLVANE_INLINE void next_block(CursorOf<K> &c) {
    using M = typename K::Mask;
    c.address += K::width;
    c.index += static_cast<std::ptrdiff_t>(K::width);
    c.keep = static_cast<M>(~M{0});
}

// A kit may start the span walk of the numbers and lengths (Kit::field) with
// the block of the width bytes from the record's first byte, rather than the
// aligned block that holds it (its constant first_block_at_record), where
// those bytes stay within the record's page (least_page: the x86 pages of
// the kits that take it are never smaller). A line such as fgets leaves it,
// wherever its buffer sits in its aligned block, then has its first 64 bytes
// in the first block, and a field there, such as the third of a line of a
// table, is found in one block, as it would be in a buffer on a boundary.
// The walk then goes on at the aligned block after the first block's start,
// its bits of the bytes the first block held cleared. Not the text's walk
// (Kit::sget): there, a field of the first 64 bytes gained, but the fields
// further on, which take as many blocks either way, paid for the step.
template <class K>
concept FirstBlockAtRecord = requires {
    requires K::first_block_at_record;
};

inline constexpr std::uintptr_t least_page = 4096;

// The span walk's FromRecord (field()): its first block may be the record's.
inline constexpr bool from_record = true;

template <class K, bool FromRecord>
COLVANE_INLINE CursorOf<K> line_first_block(const char *rec) {
    using M = typename K::Mask;
    if constexpr (FromRecord && FirstBlockAtRecord<K>) {
        const auto r = reinterpret_cast<std::uintptr_t>(rec);
        if ((r & (least_page - 1)) <= least_page - K::width)
            return CursorOf<K>{r, r, 0, static_cast<M>(~M{0})};
    }
    return first_block<K>(rec);
}

// Bit n of a mask, for 0 <= n < its width.
template <class M>
COLVANE_INLINE M bit(unsigned n) {
    return static_cast<M>(M{1} << n);
}

// A kit may clear the bits of a mask from bit n on in one step (its
// cut_below(m, n), for 0 <= n <= width); other kits take m & below(n).
template <class K>
concept CutsBelow = requires(typename K::Mask m) {
    { K::cut_below(m, 0u) } -> std::same_as<typename K::Mask>;
};

template <class K, class M = typename K::Mask>
COLVANE_INLINE M cut_below(M m, unsigned n) {
    if constexpr (CutsBelow<K>)
        return K::cut_below(m, n);
    else
        return static_cast<M>(m & K::below(n));
}

// A fault for the tests of the tests alone (tests/emulated/planted_fault.sh
// builds it in, and the suite must fail): in an emulated kit, a separator in a
// block's last byte counts as a quote too.
#ifdef COLVANE_PLANTED_FAULT
template <class K>
constexpr bool planted = std::string_view(K::name).ends_with("(emulated)");
#endif

// The masks of the block at the cursor, all its bytes as they are (those
// outside the record too).
template <class K>
COLVANE_INLINE auto whole_block(const CursorOf<K> &c, char sep) {
    auto b = K::template load<false>(c.address, sep);
#ifdef COLVANE_PLANTED_FAULT
    if constexpr (planted<K>) b.quote |= b.sep & bit<typename K::Mask>(K::width - 1);
#endif
    return b;
}

// The block at the cursor, its bits limited to the record's bytes: none before
// the record's start, none from the NUL on; `end` is the NUL's index in the
// block, or K::width when it holds none. The count of trailing zeros is defined even
// where the bits above the NUL are not (they may stand for bytes outside the
// record), and so is every mask made from it.
template <class K>
COLVANE_INLINE auto block(const CursorOf<K> &c, char sep, unsigned &end) {
    auto b = whole_block<K>(c, sep);
    end = static_cast<unsigned>(std::countr_zero(static_cast<typename K::Mask>(b.nul & c.keep)));
    const typename K::Mask keep = cut_below<K>(c.keep, end);
    b.sep &= keep;
    b.quote &= keep;
    return b;
}

// The unquoted separators of a block. `inside` is all ones when the block
// starts within quotes, and is left so for the next block. The prefix XOR is
// taken for every block: a branch that skipped it for a block without quotes
// was mispredicted wherever quoted fields come now and then, as in a file's
// varied lines.
template <class K, class B, class M = typename K::Mask>
COLVANE_INLINE M unquoted(const B &b, M &inside) {
    const M in = static_cast<M>(K::prefix_xor(b.quote) ^ inside);
    inside = static_cast<M>(M{0} - (in >> (K::width - 1)));
    return static_cast<M>(b.sep & ~in);
}

// A kit may count as count_cut_last() does (its constant
// count_cuts_last_block).
template <class K>
concept CountsCutLast = requires {
    requires K::count_cuts_last_block;
};

// The field count of a kit for which moving a mask to a general register
// is a block's slowest step: the AVX-512 kits, whose compares give mask
// registers. The blocks before the NUL's take no cut, which cost each a move
// more there; the NUL's block is cut after its quote parity is taken, just
// before its separators are counted, so that every block takes the same steps
// until the exit, and the exit, mispredicted where records vary in length,
// finds the count all but done (cut before its parity, the last block took
// the varied records' count to 1.08 times the reference walk's time, against
// 0.99). The parity's bit i depends on quote bits 0..i alone, so no byte past
// the NUL changes a bit below it, and the cut clears the others. (Memcheck,
// which holds a carry-less product undefined as a whole when one bit it
// takes is, runs no AVX-512 code; the kits it runs cut every block first.)
template <class K>
COLVANE_INLINE std::ptrdiff_t count_cut_last(const char *rec, char sep) {
    using M = typename K::Mask;
    CursorOf<K> c = first_block<K>(rec);
    auto b = whole_block<K>(c, sep);
    M nul = b.nul & c.keep, seps = b.sep & c.keep;
    M in = static_cast<M>(K::prefix_xor(b.quote & c.keep));
    std::ptrdiff_t count = 1;
    while (!nul) {
        count += K::popcount(static_cast<M>(seps & ~in));
        const M inside = static_cast<M>(M{0} - (in >> (K::width - 1)));
        next_block<K>(c);
        b = whole_block<K>(c, sep);
        nul = b.nul;
        seps = b.sep;
        in = static_cast<M>(K::prefix_xor(b.quote) ^ inside);
    }
    const M before = K::below(static_cast<unsigned>(std::countr_zero(nul)));
    return count + K::popcount(static_cast<M>(seps & ~in & before));
}

// The field count. Every block takes the same steps, whatever it holds: the
// NUL cuts its masks by one count of trailing zeros and one mask below it
// (block()), and its quote parity is always the prefix XOR. A branch on
// whether a block holds separators, as the count once had, or on whether it
// holds quotes, as it had later, is mispredicted wherever the fields of a
// record vary: the second cost the varied records, read in a fresh order as a
// file's lines come, 1.5 to 2 times their time (docs/performance.md). (A mask
// of the bits up to the NUL, made from the NUL's mask by x ^ (x - 1), is as
// fast, but leaves the bits past the NUL in memcheck's eyes undefined.)
template <class K>
COLVANE_INLINE std::ptrdiff_t count(const char *rec, char sep) {
    if constexpr (CountsCutLast<K>) {
        return count_cut_last<K>(rec, sep);
    } else {
        typename K::Mask inside = 0;
        std::ptrdiff_t seps = 0;
        for (CursorOf<K> c = first_block<K>(rec);; next_block<K>(c)) {
            unsigned end;
            const auto b = block<K>(c, sep, end);
            seps += K::popcount(unquoted<K>(b, inside));
            if (end < K::width) return seps + 1;
        }
    }
}

// The field count as the exports return it, ST_TOOLONG past INT_MAX: the
// kit's routine, to which an export then passes on by a jump.
template <class K>
COLVANE_INLINE int field_count(const char *rec, char sep) {
    const std::ptrdiff_t n = count<K>(rec, sep);
    return n > INT_MAX ? ST_TOOLONG : static_cast<int>(n);
}

// The record's length, or limit when it has at least limit bytes.
template <class K>
COLVANE_INLINE std::size_t length_within(const char *rec, std::size_t limit) {
    for (CursorOf<K> c = first_block<K>(rec);; next_block<K>(c)) {
        const std::ptrdiff_t index = index_of<K>(c);
        if (index >= 0 && static_cast<std::size_t>(index) >= limit) return limit;
        unsigned end;
        block<K>(c, '\0', end);
        if (end < K::width) {
            const auto len = static_cast<std::size_t>(index + end);
            return len < limit ? len : limit;
        }
    }
}

// The first line's part of the block at the cursor: its separators and quotes,
// none before the record's start and none from the line's end on, and in eol
// the end (CR, LF or NUL) when the block holds it. Past the end may lie bytes
// past the NUL; as in block(), their bits are cleared before any decision.
template <class K>
COLVANE_INLINE auto line_block(const CursorOf<K> &c, char sep) {
    using M = typename K::Mask;
    auto b = K::template load<true>(c.address, sep);
    const auto e =
        static_cast<unsigned>(std::countr_zero(static_cast<M>((b.eol | b.nul) & c.keep)));
    const M line = e < K::width ? static_cast<M>(low_bits<M>(e) & c.keep) : c.keep;
    b.sep &= line;
    b.quote &= line;
    b.eol = e < K::width ? bit<M>(e) : M{0};
    return b;
}

// A kit may take the quote parity of every block of the first line by its
// prefix XOR (its constant every_block_prefix_xor), as the count does, rather
// than through the branch below.
template <class K>
concept EveryBlockPrefixXor = requires {
    requires K::every_block_prefix_xor;
};

// Moves to the next block of the first line and gives its unquoted separators.
// A block with no separator and no end (the inside of a long quoted field)
// only updates the quote parity: a branch that such fields keep predicted,
// and that skips the carry-less product where most blocks have quotes.
template <class K, bool FromRecord = false, class B, class M = typename K::Mask>
COLVANE_INLINE M next_line_block(CursorOf<K> &c, B &b, char sep, M &inside) {
    if constexpr (FromRecord && FirstBlockAtRecord<K>) {
        // After a first block at the record's start, the one block that
        // does not start on a boundary (line_first_block).
        if (const std::uintptr_t skew = c.address & (K::align - 1)) [[unlikely]] {
            c.address += K::width - skew;
            c.index += static_cast<std::ptrdiff_t>(K::width - skew);
            c.keep = static_cast<M>(~M{0} << skew);
            b = line_block<K>(c, sep);
            return unquoted<K>(b, inside);
        }
    }
    next_block<K>(c);
    b = line_block<K>(c, sep);
    if (EveryBlockPrefixXor<K> || (b.sep | b.eol)) return unquoted<K>(b, inside);
    inside ^= static_cast<M>(M{0} - static_cast<M>(K::popcount(b.quote) & 1));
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

// Field 1 of a non-empty record from its first block, on a kit that takes it
// so (blocks.h): when a separator or line end comes there before any quote,
// it ends the field, which is plain, and *f is its span. Else false, and
// field() walks to it.
template <class K>
COLVANE_INLINE bool first_field(const char *rec, char sep, Span *f) {
    using M = typename K::Mask;
    const CursorOf<K> c = first_block<K>(rec);
    const auto b = line_block<K>(c, sep);
    const M ends = b.sep | b.eol, first_end = (ends | b.quote) & (M{0} - (ends | b.quote));
    if (!(first_end & ends)) return false;
    const std::ptrdiff_t last = index_of<K>(c) + std::countr_zero(first_end) - 1;
    *f = Span{0, last, last >= 0};
    return true;
}

// What field() does with a field that runs past the block of its first byte
// when its caller has no road of its own for such a field: it walks on.
struct WalkOn {
    template <class... A>
    constexpr bool operator()(const A &...) const {
        return false;
    }
};

// Field n >= 1 of a non-empty record. The blocks are passed by the count of
// their unquoted separators until the one that ends field n - 1 is in view,
// where a bit selection finds it; then the first unquoted separator or end after
// it ends the field. A field of the first line holds no LF, so it is plain when
// no quote falls within it, and bare when its only two quotes are its first and
// last bytes; the count of its quotes and two byte compares tell, with no
// branch.
// A field that runs past the block of its first byte is handed, where the
// caller gives one, to long_field(c, b, seps, from, inside): the cursor at
// that block, its masks and unquoted separators, the field's bits there (none
// when it starts at the next block) and the quote parity after it. When that
// returns true, it has taken the field: field() returns ST_OK and an empty
// *f.
template <class K, bool FromRecord = false, class Long = WalkOn>
COLVANE_INLINE int field(const char *rec, std::ptrdiff_t n, char sep, Span *f,
                         Long long_field = {}) {
    using M = typename K::Mask;
    // A long field's road takes aligned blocks only.
    static_assert(!FromRecord || std::is_same_v<Long, WalkOn>);
    M inside = 0;
    CursorOf<K> c = line_first_block<K, FromRecord>(rec);
    auto b = line_block<K>(c, sep);
    M seps = unquoted<K>(b, inside);
    M from = c.keep; // the field's bits in this block
    std::ptrdiff_t first = 0;
    for (std::ptrdiff_t need = n - 1; need > 0;) {
        const std::ptrdiff_t here = K::popcount(seps);
        if (here >= need) {
            const std::ptrdiff_t opening = K::select(seps, need - 1);
            first = index_of<K>(c) + opening + 1;
            from = static_cast<M>(~M{0} << opening << 1);
            break;
        }
        if (b.eol)
            return later_line_field<K>(rec, n, index_of<K>(c) + std::countr_zero(b.eol), sep, f);
        need -= here;
        seps = next_line_block<K, FromRecord>(c, b, sep, inside);
    }
    if (!((seps | b.eol) & from) && long_field(c, b, seps, from, inside)) [[unlikely]] {
        *f = Span{0, -1};
        return ST_OK;
    }
    std::ptrdiff_t quotes = 0;
    for (;;) {
        if (const M stop = static_cast<M>((seps | b.eol) & from)) {
            const auto e = static_cast<unsigned>(std::countr_zero(stop));
            quotes += K::popcount(static_cast<M>(b.quote & from & low_bits<M>(e)));
            const std::ptrdiff_t last = index_of<K>(c) + e - 1;
            // Two quotes make the span two bytes or more, so rec[last] is its own.
            const std::ptrdiff_t end = quotes == 2 ? last : first;
            const bool bare = (quotes == 2) & (rec[first] == '"') & (rec[end] == '"');
            *f = Span{first, last, !quotes && first <= last, bare, true};
            return ST_OK;
        }
        quotes += K::popcount(static_cast<M>(b.quote & from));
        from = static_cast<M>(~M{0});
        seps = next_line_block<K, FromRecord>(c, b, sep, inside);
    }
}

} // namespace
} // namespace colvane::walk
