// Field boundaries of delimited records. Quoting is decided by parity alone: a
// separator counts only while an even number of quotes has been seen.
//
// The record is read in blocks of 64 bytes. Each block becomes three bit masks
// (separators, quotes, line ends), one bit per byte; the quote parity at every
// byte is the prefix XOR of the quote mask, carried from block to block. The
// length is taken first, so that no load ever reaches past the terminating NUL:
// the last, partial block is loaded under a byte mask, or from the 64 bytes
// that end the record, or from a zeroed copy.
//
// The walks are written once, over a kit of block routines: SSE2 or portable
// in every build, and on x86-64 with GCC or clang an AVX2 and an AVX-512BW kit,
// chosen at each call from the processor features that libgcc records when the
// library is loaded.
#include "internal.h"

#include <array>
#include <bit>

#if !defined(COLVANE_PORTABLE) && (defined(__SSE2__) || defined(_M_X64))
#define COLVANE_SSE2 1
#include <emmintrin.h>
#endif
#if !defined(COLVANE_PORTABLE) && defined(__x86_64__) && defined(__GNUC__) && !defined(_WIN32)
#define COLVANE_DISPATCH 1
#include <immintrin.h>
#define COLVANE_AVX2 __attribute__((target("avx2,popcnt,pclmul,bmi,bmi2")))
#define COLVANE_AVX512 __attribute__((target("avx512f,avx512bw,avx2,popcnt,pclmul,bmi,bmi2")))
#endif

namespace colvane {

namespace {

constexpr std::size_t block_size = 64;

struct Block {
    std::uint64_t sep, quote, eol; // bit i: byte i is the separator, a quote, a CR or LF
};

std::ptrdiff_t at(std::size_t i) { return static_cast<std::ptrdiff_t>(i); }

// The n < 64 bytes at p, which end a record of len >= n bytes, as a block whose
// bits past n are clear. A record of 64 bytes or more has them loaded with the
// 64 - n bytes before them, whose bits are shifted out; a shorter one is
// copied into a zeroed block first.
template <class K, bool Eol>
COLVANE_INLINE Block tail_by_copy(const char *p, std::size_t n, std::size_t len, char sep) {
    Block b;
    if (len >= block_size) {
        b = K::template load<Eol>(p + n - block_size, sep);
        int drop = static_cast<int>(block_size - n);
        b.sep >>= drop;
        b.quote >>= drop;
        b.eol >>= drop;
    } else {
        char buf[block_size] = {};
        std::memcpy(buf, p, n);
        b = K::template load<Eol>(buf, sep);
        b.sep &= (std::uint64_t{1} << n) - 1;
    }
    return b;
}

// The base kit: SSE2, or a byte loop.
struct Base {
#ifdef COLVANE_SSE2
    static COLVANE_INLINE std::uint64_t bits16(__m128i v, __m128i c) {
        return static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, c)));
    }

    template <bool Eol>
    static COLVANE_INLINE void add16(Block &b, const char *p, int shift, __m128i s) {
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
    static COLVANE_INLINE Block load(const char *p, char sep) {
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
    static COLVANE_INLINE Block load(const char *p, char sep) {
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

    template <bool Eol>
    static Block tail(const char *p, std::size_t n, std::size_t len, char sep) {
        return tail_by_copy<Base, Eol>(p, n, len, sep);
    }

    // Bit i of the result is the XOR of bits 0..i of x.
    static COLVANE_INLINE std::uint64_t prefix_xor(std::uint64_t x) {
        x ^= x << 1;
        x ^= x << 2;
        x ^= x << 4;
        x ^= x << 8;
        x ^= x << 16;
        x ^= x << 32;
        return x;
    }

    static COLVANE_INLINE std::ptrdiff_t popcount(std::uint64_t x) {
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
    static std::ptrdiff_t select(std::uint64_t x, std::ptrdiff_t k) {
        for (; k > 0; --k) x &= x - 1;
        return std::countr_zero(x);
    }
};

#ifdef COLVANE_DISPATCH

// Bit operations of the AVX2 and AVX-512 kits: the prefix XOR is a carry-less
// product with all ones, and the k-th set bit is deposited by PDEP.
struct Bits {
    static COLVANE_AVX2 inline std::uint64_t prefix_xor(std::uint64_t x) {
        __m128i p = _mm_clmulepi64_si128(_mm_cvtsi64_si128(static_cast<long long>(x)),
                                         _mm_set1_epi8(-1), 0);
        return static_cast<std::uint64_t>(_mm_cvtsi128_si64(p));
    }
    static COLVANE_AVX2 inline std::ptrdiff_t popcount(std::uint64_t x) {
        return static_cast<std::ptrdiff_t>(_mm_popcnt_u64(x));
    }
    static COLVANE_AVX2 inline std::ptrdiff_t select(std::uint64_t x, std::ptrdiff_t k) {
        return static_cast<std::ptrdiff_t>(_tzcnt_u64(_pdep_u64(std::uint64_t{1} << k, x)));
    }
};

struct Avx2 : Bits {
    static COLVANE_AVX2 inline std::uint64_t bits(__m256i lo, __m256i hi, __m256i c) {
        auto l = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(lo, c)));
        auto h = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(hi, c)));
        return std::uint64_t{h} << 32 | l;
    }

    template <bool Eol>
    static COLVANE_AVX2 inline Block load(const char *p, char sep) {
        const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
        const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + 32));
        Block b{bits(lo, hi, _mm256_set1_epi8(sep)), bits(lo, hi, _mm256_set1_epi8(quote)), 0};
        if (Eol)
            b.eol = bits(lo, hi, _mm256_set1_epi8('\r')) | bits(lo, hi, _mm256_set1_epi8('\n'));
        return b;
    }

    template <bool Eol>
    static COLVANE_AVX2 inline Block tail(const char *p, std::size_t n, std::size_t len, char sep) {
        return tail_by_copy<Avx2, Eol>(p, n, len, sep);
    }
};

// The masked load reads only the bytes of the record, so the tail needs no copy.
struct Avx512 : Bits {
    template <bool Eol>
    static COLVANE_AVX512 inline Block loaded(__m512i v, char sep) {
        Block b{_mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(sep)),
                _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(quote)), 0};
        if (Eol)
            b.eol = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('\r')) |
                    _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('\n'));
        return b;
    }

    template <bool Eol>
    static COLVANE_AVX512 inline Block load(const char *p, char sep) {
        return loaded<Eol>(_mm512_loadu_si512(p), sep);
    }

    template <bool Eol>
    static COLVANE_AVX512 inline Block tail(const char *p, std::size_t n, std::size_t, char sep) {
        return loaded<Eol>(_mm512_maskz_loadu_epi8(_bzhi_u64(~std::uint64_t{0}, unsigned(n)), p),
                           sep);
    }
};

#endif

template <class K, bool Eol>
COLVANE_INLINE Block block_at(const char *rec, std::size_t i, std::size_t len, char sep) {
    return len - i >= block_size ? K::template load<Eol>(rec + i, sep)
                                 : K::template tail<Eol>(rec + i, len - i, len, sep);
}

// The unquoted separators of a block. `inside` is all ones when the block
// starts within quotes, and is left so for the next block.
template <class K>
COLVANE_INLINE std::uint64_t unquoted(const Block &b, std::uint64_t &inside) {
    std::uint64_t in = K::prefix_xor(b.quote) ^ inside;
    inside = 0 - (in >> 63);
    return b.sep & ~in;
}

template <class K>
COLVANE_INLINE std::ptrdiff_t count(const char *rec, std::size_t len, char sep) {
    std::uint64_t inside = 0;
    std::ptrdiff_t seps = 0;
    for (std::size_t i = 0; i < len; i += block_size)
        seps += K::popcount(unquoted<K>(block_at<K, false>(rec, i, len, sep), inside));
    return seps + 1;
}

// Notes in w the last of the quotes q of the block at index i.
COLVANE_INLINE void note_quotes(std::uint64_t q, std::size_t i, Walk &w) {
    if (q) w.quote = at(i) + 63 - std::countl_zero(q);
}

// One block of the walk that DLM_walk describes, at index i. Returns true once
// w is settled.
template <class K>
COLVANE_INLINE bool walk_block(const Block &b, std::size_t i, std::ptrdiff_t n, Walk &w,
                               std::uint64_t &inside) {
    std::uint64_t seps = unquoted<K>(b, inside);
    if (w.end < 0) {
        std::uint64_t before_end = b.eol ? (b.eol & (0 - b.eol)) - 1 : ~std::uint64_t{0};
        std::uint64_t line = seps & before_end;
        std::ptrdiff_t k = K::popcount(line);
        if (w.seps < n - 1 && w.seps + k >= n - 1) w.prev = at(i) + K::select(line, n - 2 - w.seps);
        if (w.seps + k >= n) {
            std::ptrdiff_t e = K::select(line, n - 1 - w.seps);
            note_quotes(b.quote & ((std::uint64_t{1} << e) - 1), i, w);
            w.end = at(i) + e;
            w.seps = n;
            return true;
        }
        w.seps += k;
        note_quotes(b.quote & before_end, i, w);
        if (!b.eol) return false;
        w.end = at(i) + std::countr_zero(b.eol);
        if (n > 1 && w.prev < 0) w.prev = w.end;
        seps &= ~before_end;
    }
    w.seps += K::popcount(seps);
    return w.seps >= n - 1;
}

// The bytes that memchr vets before the length of the rest is taken: one call
// that finds the NUL of most records, after which a field near the start of a
// long record is found without reading the rest.
constexpr std::size_t head = 4 * block_size;

template <class K>
COLVANE_INLINE void walk_blocks(const char *rec, std::ptrdiff_t n, char sep, Walk &w) {
    std::uint64_t inside = 0;
    std::size_t i = 0, len;
    if (const void *nul = std::memchr(rec, '\0', head)) {
        len = static_cast<std::size_t>(static_cast<const char *>(nul) - rec);
    } else {
        for (; i < head; i += block_size)
            if (walk_block<K>(K::template load<true>(rec + i, sep), i, n, w, inside)) return;
        len = head + std::strlen(rec + head);
    }
    w.len = at(len);
    for (; i < len; i += block_size)
        if (walk_block<K>(block_at<K, true>(rec, i, len, sep), i, n, w, inside)) return;
    if (w.end < 0) {
        w.end = w.len;
        if (n > 1 && w.prev < 0) w.prev = w.end;
    }
}

// w is a local rather than the returned object, which the loads of the record
// might alias: so it stays in registers.
template <class K>
COLVANE_INLINE Walk walk(const char *rec, std::ptrdiff_t n, char sep) {
    Walk w{-1, -1, 0, -1, -1};
    walk_blocks<K>(rec, n, sep, w);
    return Walk(w);
}

std::ptrdiff_t count_base(const char *rec, std::size_t len, char sep) {
    return count<Base>(rec, len, sep);
}
Walk walk_base(const char *rec, std::ptrdiff_t n, char sep) { return walk<Base>(rec, n, sep); }

#ifdef COLVANE_DISPATCH
COLVANE_AVX2 __attribute__((flatten)) std::ptrdiff_t count_avx2(const char *rec, std::size_t len,
                                                                char sep) {
    return count<Avx2>(rec, len, sep);
}
COLVANE_AVX2 __attribute__((flatten)) Walk walk_avx2(const char *rec, std::ptrdiff_t n, char sep) {
    return walk<Avx2>(rec, n, sep);
}
COLVANE_AVX512 __attribute__((flatten)) std::ptrdiff_t count_avx512(const char *rec,
                                                                    std::size_t len, char sep) {
    return count<Avx512>(rec, len, sep);
}
COLVANE_AVX512 __attribute__((flatten)) Walk walk_avx512(const char *rec, std::ptrdiff_t n,
                                                         char sep) {
    return walk<Avx512>(rec, n, sep);
}
#endif

} // namespace

bool kit_supported(Kit k) {
#ifdef COLVANE_DISPATCH
    bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2") &&
                __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("pclmul");
    if (k == kit_avx2) return avx2;
    if (k == kit_avx512) return avx2 && __builtin_cpu_supports("avx512bw");
#endif
    return k == kit_base;
}

Kit kit_best() {
#ifdef COLVANE_DISPATCH
    if (kit_supported(kit_avx512)) return kit_avx512;
    if (kit_supported(kit_avx2)) return kit_avx2;
#endif
    return kit_base;
}

std::ptrdiff_t DLM_count_on(Kit k, const char *rec, char sep) {
    if (!rec) return ST_BADARG;
    if (*rec == '\0') return ST_NODATA;
    std::size_t len = std::strlen(rec);
#ifdef COLVANE_DISPATCH
    if (k == kit_avx512) return count_avx512(rec, len, sep);
    if (k == kit_avx2) return count_avx2(rec, len, sep);
#endif
    (void)k;
    return count_base(rec, len, sep);
}

std::ptrdiff_t DLM_count(const char *rec, char sep) { return DLM_count_on(kit_best(), rec, sep); }

namespace {

constexpr bool is_stop(char c) { return c == '\0' || c == '\r' || c == '\n' || c == quote; }

constexpr std::array<bool, 256> stops = [] {
    std::array<bool, 256> t{};
    for (std::size_t c = 0; c < t.size(); ++c) t[c] = is_stop(static_cast<char>(c));
    return t;
}();

// Field 1 of the first line ends at the first separator or line end, unless a
// quote comes first; then it needs no count. It is usually short.
COLVANE_INLINE bool first_field(const char *rec, char sep, Walk &w) {
    std::size_t e = 0;
    while (e < 16 && rec[e] != sep && !stops[static_cast<unsigned char>(rec[e])]) ++e;
    if (e == 16) {
        const char set[] = {sep, '\r', '\n', quote, '\0'};
        e += std::strcspn(rec + e, set);
    }
    if (rec[e] == quote) return false;
    w = Walk{-1, at(e), 0, -1, -1};
    return true;
}

} // namespace

// One pass finds both ends of field n and as much of the count as the checks
// need: the separators of the first line are the first ones the count sees, so
// the rest of the buffer is counted only when the first line runs out.
Walk DLM_walk_on(Kit k, const char *rec, std::ptrdiff_t n, char sep) {
    Walk w;
    if (n == 1 && first_field(rec, sep, w)) return w;
#ifdef COLVANE_DISPATCH
    if (k == kit_avx512) return walk_avx512(rec, n, sep);
    if (k == kit_avx2) return walk_avx2(rec, n, sep);
#endif
    (void)k;
    return walk_base(rec, n, sep);
}

Walk DLM_walk(const char *rec, std::ptrdiff_t n, char sep) {
    return DLM_walk_on(kit_best(), rec, n, sep);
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
