// SPDX-License-Identifier: MIT
// The AVX2 kit: two 32-byte compares a block; the prefix XOR is a carry-less
// product with all ones. Chosen at run time where the processor has AVX2,
// BMI1, BMI2, POPCNT and PCLMUL.
#pragma once

#include "kits/x86_bits.h"

#include <cstring>

namespace colvane {

struct Avx2 : X86Bits {
    static constexpr const char *name = "AVX2";
    static constexpr std::uintptr_t align = 64;
#if defined(__x86_64__)
    // The walks carry a block's record index (walk.h's index_of).
    static constexpr bool carry_index = true;
#endif
    // Field 1 from the first block (blocks.h), as the AVX-512 kits take it:
    // where its length varies, the byte loop's end is mispredicted (the
    // varied one-block records' field 1 0.85 of the byte loop's time). The
    // 32-byte kit's row (avx2_32byte.cpp) does not take it.
    static constexpr bool first_field_by_block = true;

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

    // Reads past the NUL: see blocks.h.
    template <bool Lines>
    static COLVANE_AVX2 COLVANE_BLOCK_LOAD Block load(std::uintptr_t a, char sep) {
        const __m256i lo = _mm256_load_si256(reinterpret_cast<const __m256i *>(a));
        const __m256i hi = _mm256_load_si256(reinterpret_cast<const __m256i *>(a + 32));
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
