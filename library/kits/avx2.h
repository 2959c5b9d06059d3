// SPDX-License-Identifier: MIT
// The AVX2 kit: two 32-byte compares a block; the prefix XOR is a carry-less
// product with all ones. Chosen at run time where the processor has AVX2,
// BMI1, BMI2, POPCNT and PCLMUL.
#pragma once

#include "kits/x86_bits.h"

#include <array>
#include <concepts>
#include <cstring>

namespace colvane {

namespace avx2 {
// For each mask of 8 bits, the shuffle that gathers the bytes of its set bits:
// byte i holds the index of its i-th set bit, and the bytes past them 0x80,
// which a shuffle makes 0.
inline constexpr auto gather_8 = [] {
    std::array<std::uint64_t, 256> t{};
    for (unsigned m = 0; m < 256; ++m) {
        std::uint64_t e = 0x8080808080808080u;
        unsigned k = 0;
        for (unsigned i = 0; i < 8; ++i) {
            if (!(m >> i & 1)) continue;
            e = (e & ~(std::uint64_t{0xFF} << 8 * k)) | std::uint64_t{i} << 8 * k;
            ++k;
        }
        t[m] = e;
    }
    return t;
}();
} // namespace avx2

struct Avx2 : X86Bits {
    static constexpr const char *name = "AVX2";
    static constexpr std::uintptr_t align = 64;
#if defined(__x86_64__)
    // The walks carry a block's record index (walk.h's index_of).
    static constexpr bool carry_index = true;
#endif

#if defined(__x86_64__)
    // The bits of m below bit n, for 0 <= n <= 64, in one instruction (walk.h's
    // cut_below): a block's cut at its NUL waits on one step less before its
    // quote parity.
    static COLVANE_AVX2 inline std::uint64_t cut_below(std::uint64_t m, unsigned n) {
        return _bzhi_u64(m, n);
    }
#endif

    // Each compare of one 32-byte register gives a 32-bit mask; the 64-byte
    // block's mask joins two. The kit of 32-byte blocks (avx2_32byte.h) uses
    // the halves alone.
    static COLVANE_AVX2 inline std::uint32_t mask(__m256i e) {
        return static_cast<std::uint32_t>(_mm256_movemask_epi8(e));
    }
    static COLVANE_AVX2 inline std::uint32_t eq(__m256i v, char c) {
        return mask(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(c)));
    }
    // Bit i set where byte i is a NUL, CR or LF (line_ends in blocks.h).
    static COLVANE_AVX2 inline std::uint32_t ends(__m256i v) {
        const __m256i t = _mm256_broadcastsi128_si256(
            _mm_load_si128(reinterpret_cast<const __m128i *>(line_ends)));
        return mask(_mm256_cmpeq_epi8(_mm256_shuffle_epi8(t, v), v));
    }
    static COLVANE_AVX2 inline std::uint64_t join(std::uint32_t lo, std::uint32_t hi) {
        return std::uint64_t{hi} << 32 | lo;
    }
    static COLVANE_AVX2 inline std::uint64_t eq(__m256i lo, __m256i hi, char c) {
        return join(eq(lo, c), eq(hi, c));
    }

    // Bit i set where byte i is c or d.
    static COLVANE_AVX2 inline std::uint64_t either(__m256i lo, __m256i hi, char c, char d) {
        const __m256i sc = _mm256_set1_epi8(c), sd = _mm256_set1_epi8(d);
        return join(mask(_mm256_or_si256(_mm256_cmpeq_epi8(lo, sc), _mm256_cmpeq_epi8(lo, sd))),
                    mask(_mm256_or_si256(_mm256_cmpeq_epi8(hi, sc), _mm256_cmpeq_epi8(hi, sd))));
    }

    static COLVANE_AVX2 inline std::uint64_t ends(__m256i lo, __m256i hi) {
        return join(ends(lo), ends(hi));
    }

    // The 32 bytes at a, one half of a block (a is a multiple of 32). Reads
    // past the NUL: see blocks.h; an aligned 32-byte load stays within the
    // 64-byte block, and so within the page, of the record's byte it holds.
    // (The walk's loads and the stores of a block's bytes take their bytes
    // here; as a pair of registers in one structure, they cost the walks a
    // realigned stack.)
    static COLVANE_AVX2 COLVANE_BLOCK_LOAD __m256i half(std::uintptr_t a) {
        return _mm256_load_si256(reinterpret_cast<const __m256i *>(a));
    }

    template <bool Lines>
    static COLVANE_AVX2 inline Block load(std::uintptr_t a, char sep) {
        const __m256i lo = half(a), hi = half(a + 32);
        if (!Lines) return Block{eq(lo, hi, sep), eq(lo, hi, '"'), 0, eq(lo, hi, '\0')};
        return Block{eq(lo, hi, sep), eq(lo, hi, '"'), ends(lo, hi), 0};
    }

    // The n >= 1 bytes at p, all of the record, copied to dst by moves that
    // touch no byte past the n: whole 32-byte moves and one that ends at the
    // last byte, or two moves of a smaller size that overlap. Fields are
    // mostly short, and a call of the C runtime's copy costs more than they do.
    static COLVANE_AVX2 inline void copy_plain(const char *p, std::size_t n, char *dst) {
        if (n >= 32) {
            for (std::size_t i = 0; n - i > 32; i += 32)
                _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst + i),
                                    _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + i)));
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst + n - 32),
                                _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + n - 32)));
        } else if (n >= 16) {
            move<16>(p, dst), move<16>(p + n - 16, dst + n - 16);
        } else if (n >= 8) {
            move<8>(p, dst), move<8>(p + n - 8, dst + n - 8);
        } else if (n >= 4) {
            move<4>(p, dst), move<4>(p + n - 4, dst + n - 4);
        } else {
            dst[0] = p[0];
            if (n > 1) move<2>(p + n - 2, dst + n - 2);
        }
    }
    template <std::size_t N>
    static COLVANE_AVX2 inline void move(const char *from, char *to) {
        char b[N];
        std::memcpy(b, from, N);
        std::memcpy(to, b, N);
    }

    // The bytes of the block at a, which the walk has just loaded, whose bits
    // are set in keep, stored together at dst: only they, so that nothing is
    // written past them (unquote.h's text_as_walked). Returns their count.
    // Each 8-byte group's kept bytes are gathered by one shuffle from a table
    // and stored by one 8-byte store, each overwriting what the one before
    // wrote past its kept bytes, as long as the store ends within the count;
    // the last few bytes, fewer than 8, are stored one by one. (Gathered on
    // the stack and copied from there, the block's bytes waited for the
    // stores to reach the cache: the 3.7 KB quoted field took about 1.2 times
    // as long.) Only 64-bit masks: the kit of 32-byte blocks does without.
    template <class M>
    requires std::same_as<M, std::uint64_t>
    static COLVANE_AVX2 inline std::size_t store_block_kept(std::uintptr_t a, M keep, char *dst) {
        const __m256i lo = half(a), hi = half(a + 32);
        const auto group = [&](unsigned g) {
            return static_cast<long long>(avx2::gather_8[keep >> 8 * g & 0xFF]);
        };
        // Within each 16-byte lane, the second group's indices are 8 on.
        const __m256i second = _mm256_set_epi64x(0x0808080808080808, 0, 0x0808080808080808, 0);
        const __m256i at_lo = _mm256_set_epi64x(group(3), group(2), group(1), group(0));
        const __m256i at_hi = _mm256_set_epi64x(group(7), group(6), group(5), group(4));
        alignas(32) std::uint64_t gathered[8];
        _mm256_store_si256(reinterpret_cast<__m256i *>(gathered),
                           _mm256_shuffle_epi8(lo, _mm256_add_epi8(at_lo, second)));
        _mm256_store_si256(reinterpret_cast<__m256i *>(gathered + 4),
                           _mm256_shuffle_epi8(hi, _mm256_add_epi8(at_hi, second)));
        const auto k = static_cast<std::size_t>(popcount(keep));
        std::size_t w = 0;
        unsigned g = 0;
        for (; g < 8 && w + 8 <= k; ++g) {
            std::memcpy(dst + w, &gathered[g], 8);
            w += static_cast<std::size_t>(popcount(keep >> 8 * g & 0xFF));
        }
        const char *block = reinterpret_cast<const char *>(a);
        for (std::uint64_t rest = g < 8 ? keep >> 8 * g << 8 * g : 0; rest; rest &= rest - 1)
            dst[w++] = block[std::countr_zero(rest)];
        return k;
    }
    // Whether the block at a holds no separator, quote, CR, LF or NUL, as a
    // block wholly within a long field with nothing to drop (unquote.h): the
    // compares together make one mask, where the walk takes them apart. Its
    // trailing zeros decide, not the mask itself: where the block holds the
    // NUL, the bits past it stand for bytes outside the record, which memcheck
    // holds undefined, and the count below the NUL's set bit is defined.
    static COLVANE_AVX2 inline bool plain_block(std::uintptr_t a, char sep) {
        const __m256i lo = half(a), hi = half(a + 32), q = _mm256_set1_epi8('"');
        const std::uint64_t stops =
            join(mask(_mm256_or_si256(ends_or(lo, sep), _mm256_cmpeq_epi8(lo, q))),
                 mask(_mm256_or_si256(ends_or(hi, sep), _mm256_cmpeq_epi8(hi, q))));
        return std::countr_zero(stops) == 64;
    }
    // All ones in the bytes of v that are sep, NUL, CR or LF.
    static COLVANE_AVX2 inline __m256i ends_or(__m256i v, char sep) {
        const __m256i t = _mm256_broadcastsi128_si256(
            _mm_load_si128(reinterpret_cast<const __m128i *>(line_ends)));
        return _mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(sep)),
                               _mm256_cmpeq_epi8(_mm256_shuffle_epi8(t, v), v));
    }
    static COLVANE_AVX2 inline void store_block(std::uintptr_t a, char *dst) {
        const __m256i lo = half(a), hi = half(a + 32);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst), lo);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst + 32), hi);
    }

    static COLVANE_AVX2 inline std::uint64_t quotes(const char *p) {
        const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
        const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + 32));
        return eq(lo, hi, '"');
    }
    static COLVANE_AVX2 inline std::uint64_t stops(const char *p) {
        const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
        const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + 32));
        return either(lo, hi, '"', '\n');
    }
};

namespace avx2 {
inline constexpr Features needs = x86::avx2_needs;
// avx2.cpp: the kit's row of the table.
extern const Kit kit;
} // namespace avx2

} // namespace colvane
