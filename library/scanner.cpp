// Field boundaries of delimited records. Quoting is decided by parity alone: a
// separator counts only while an even number of quotes has been seen.
//
// The record is read in blocks of 64 bytes. Each block becomes three bit masks
// (separators, quotes, line ends), one bit per byte; the quote parity at every
// byte is the prefix XOR of the quote mask, carried from block to block. The
// length is taken first, so that no load ever reaches past the terminating NUL:
// the last, partial block is copied into a zeroed local block.
#include "internal.h"

#include <bit>

#if !defined(COLVANE_PORTABLE) && (defined(__SSE2__) || defined(_M_X64))
#define COLVANE_SSE2 1
#include <emmintrin.h>
#endif

namespace colvane {

namespace {

constexpr std::size_t block_size = 64;

struct Block {
    std::uint64_t sep, quote, eol; // bit i: byte i is the separator, a quote, a CR or LF
};

// The masks of the 64 bytes at p; line ends only when Eol is set.
#ifdef COLVANE_SSE2

COLVANE_INLINE std::uint64_t bits16(__m128i v, __m128i c) {
    return static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, c)));
}

template <bool Eol>
COLVANE_INLINE void add16(Block &b, const char *p, int shift, __m128i s) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + shift));
    b.sep |= bits16(v, s) << shift;
    b.quote |= bits16(v, _mm_set1_epi8(quote)) << shift;
    if (Eol) {
        __m128i e = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')),
                                 _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')));
        b.eol |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(e))} << shift;
    }
}

template <bool Eol>
COLVANE_INLINE Block load_block(const char *p, char sep) {
    const __m128i s = _mm_set1_epi8(sep);
    Block b{0, 0, 0};
    add16<Eol>(b, p, 0, s);
    add16<Eol>(b, p, 16, s);
    add16<Eol>(b, p, 32, s);
    add16<Eol>(b, p, 48, s);
    return b;
}

#else

template <bool Eol>
COLVANE_INLINE Block load_block(const char *p, char sep) {
    Block b{0, 0, 0};
    for (std::size_t i = 0; i < block_size; ++i) {
        std::uint64_t bit = std::uint64_t{1} << i;
        if (p[i] == sep) b.sep |= bit;
        if (p[i] == quote) b.quote |= bit;
        if (Eol && (p[i] == '\r' || p[i] == '\n')) b.eol |= bit;
    }
    return b;
}

#endif

// The n < 64 bytes at p, which end a record of len >= n bytes, as a block whose
// bits past n are clear. A record of 64 bytes or more has them loaded with the
// 64 - n bytes before them, whose bits are shifted out; a shorter one is
// copied into a zeroed block first.
template <bool Eol>
Block tail_block(const char *p, std::size_t n, std::size_t len, char sep) {
    Block b;
    if (len >= block_size) {
        b = load_block<Eol>(p + n - block_size, sep);
        int drop = static_cast<int>(block_size - n);
        b.sep >>= drop;
        b.quote >>= drop;
        b.eol >>= drop;
    } else {
        char buf[block_size] = {};
        std::memcpy(buf, p, n);
        b = load_block<Eol>(buf, sep);
        std::uint64_t valid = (std::uint64_t{1} << n) - 1;
        b.sep &= valid;
    }
    return b;
}

template <bool Eol>
COLVANE_INLINE Block block_at(const char *rec, std::size_t i, std::size_t len, char sep) {
    return len - i >= block_size ? load_block<Eol>(rec + i, sep)
                                 : tail_block<Eol>(rec + i, len - i, len, sep);
}

// Bit i of the result is the XOR of bits 0..i of x.
COLVANE_INLINE std::uint64_t prefix_xor(std::uint64_t x) {
    x ^= x << 1;
    x ^= x << 2;
    x ^= x << 4;
    x ^= x << 8;
    x ^= x << 16;
    x ^= x << 32;
    return x;
}

// The unquoted separators of a block. `inside` is all ones when the block
// starts within quotes, and is left so for the next block.
COLVANE_INLINE std::uint64_t unquoted(const Block &b, std::uint64_t &inside) {
    std::uint64_t in = prefix_xor(b.quote) ^ inside;
    inside = 0 - (in >> 63);
    return b.sep & ~in;
}

COLVANE_INLINE std::ptrdiff_t popcount(std::uint64_t x) {
#if defined(__POPCNT__)
    return std::popcount(x);
#else
    x -= (x >> 1) & 0x5555555555555555u;
    x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<std::ptrdiff_t>((x * 0x0101010101010101u) >> 56);
#endif
}

// The index of the k-th set bit of x (k from 0), which has more than k.
std::ptrdiff_t select_bit(std::uint64_t x, std::ptrdiff_t k) {
    for (; k > 0; --k) x &= x - 1;
    return std::countr_zero(x);
}

std::ptrdiff_t at(std::size_t i) { return static_cast<std::ptrdiff_t>(i); }

} // namespace

std::ptrdiff_t DLM_count(const char *rec, char sep) {
    if (!rec) return ST_BADARG;
    if (*rec == '\0') return ST_NODATA;
    std::size_t len = std::strlen(rec);
    std::uint64_t inside = 0;
    std::ptrdiff_t seps = 0;
    for (std::size_t i = 0; i < len; i += block_size)
        seps += popcount(unquoted(block_at<false>(rec, i, len, sep), inside));
    return seps + 1;
}

namespace {

// One block of the walk that DLM_walk describes, at index i. Returns true once
// w is settled.
COLVANE_INLINE bool walk_block(const Block &b, std::size_t i, std::ptrdiff_t n, Walk &w,
                               std::uint64_t &inside) {
    std::uint64_t seps = unquoted(b, inside);
    if (w.end < 0) {
        std::uint64_t before_end = b.eol ? (b.eol & (0 - b.eol)) - 1 : ~std::uint64_t{0};
        std::uint64_t line = seps & before_end;
        std::ptrdiff_t k = popcount(line);
        if (w.seps < n - 1 && w.seps + k >= n - 1)
            w.prev = at(i) + select_bit(line, n - 2 - w.seps);
        if (w.seps + k >= n) {
            w.end = at(i) + select_bit(line, n - 1 - w.seps);
            w.seps = n;
            return true;
        }
        w.seps += k;
        if (!b.eol) return false;
        w.end = at(i) + std::countr_zero(b.eol);
        if (n > 1 && w.prev < 0) w.prev = w.end;
        seps &= ~before_end;
    }
    w.seps += popcount(seps);
    return w.seps >= n - 1;
}

} // namespace

// One pass finds both ends of field n and as much of the count as the checks
// need: the separators of the first line are the first ones the count sees, so
// the rest of the buffer is counted only when the first line runs out. The
// first block is read as soon as memchr has found no NUL in it, so that a field
// near the start is found before the length of the rest is taken.
Walk DLM_walk(const char *rec, std::ptrdiff_t n, char sep) {
    Walk w{-1, -1, 0, -1};
    if (n == 1) {
        // Field 1 of the first line ends at the first separator or line end,
        // unless a quote comes first; it needs no count.
        const char stops[] = {sep, '\r', '\n', quote, '\0'};
        std::size_t k = std::strcspn(rec, stops);
        if (rec[k] != quote) {
            w.end = at(k);
            return w;
        }
    }
    std::uint64_t inside = 0;
    std::size_t i = 0;
    if (!std::memchr(rec, '\0', block_size)) {
        if (walk_block(load_block<true>(rec, sep), 0, n, w, inside)) return w;
        i = block_size;
    }
    std::size_t len = i + std::strlen(rec + i);
    w.len = at(len);
    for (; i < len; i += block_size)
        if (walk_block(block_at<true>(rec, i, len, sep), i, n, w, inside)) return w;
    if (w.end < 0) {
        w.end = w.len;
        if (n > 1 && w.prev < 0) w.prev = w.end;
    }
    return w;
}

// The index of the n-th unquoted separator of the first line, or of the line
// end (CR, LF or NUL) when the first line has fewer.
std::ptrdiff_t DLM_seppos(const char *rec, std::ptrdiff_t n, char sep) {
    if (*rec == '\0') return -1;
    if (n < 1) return static_cast<std::ptrdiff_t>(std::strcspn(rec, "\r\n"));
    Walk w = DLM_walk(rec, n, sep);
    return w.seps < n - 1 ? -1 : w.end;
}

} // namespace colvane
