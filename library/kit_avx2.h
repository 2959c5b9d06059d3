// The AVX2 kit: two 32-byte compares a block; the prefix XOR is a carry-less
// product with all ones. Chosen at run time where the processor has AVX2,
// BMI1, POPCNT and PCLMUL.
#pragma once

#include "kit.h"

#include <immintrin.h>

#define COLVANE_AVX2 __attribute__((target("avx2,popcnt,pclmul,bmi")))

namespace colvane {

// The bit operations that the AVX2 and AVX-512 kits share: PCLMUL, POPCNT and
// BMI1.
struct X86Bits {
    static COLVANE_AVX2 inline std::uint64_t prefix_xor(std::uint64_t x) {
        const __m128i p = _mm_clmulepi64_si128(_mm_cvtsi64_si128(static_cast<long long>(x)),
                                               _mm_set1_epi8(-1), 0);
        return static_cast<std::uint64_t>(_mm_cvtsi128_si64(p));
    }
    static COLVANE_AVX2 inline std::ptrdiff_t popcount(std::uint64_t x) {
        return static_cast<std::ptrdiff_t>(_mm_popcnt_u64(x));
    }
    // Clearing the lowest set bits one by one (BLSR), rather than BMI2's PDEP,
    // which some processors that have it run in microcode, slower than this
    // loop.
    static COLVANE_AVX2 inline std::ptrdiff_t select(std::uint64_t x, std::ptrdiff_t k) {
        for (; k > 0; --k) x = _blsr_u64(x);
        return static_cast<std::ptrdiff_t>(_tzcnt_u64(x));
    }
};

struct Avx2 : X86Bits {
    static constexpr std::uintptr_t align = 64;

    static COLVANE_AVX2 inline std::uint64_t eq(__m256i lo, __m256i hi, char c) {
        const __m256i s = _mm256_set1_epi8(c);
        const auto l = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(lo, s)));
        const auto h = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(hi, s)));
        return std::uint64_t{h} << 32 | l;
    }

    // Bit i set where byte i is c or d.
    static COLVANE_AVX2 inline std::uint64_t either(__m256i lo, __m256i hi, char c, char d) {
        const __m256i sc = _mm256_set1_epi8(c), sd = _mm256_set1_epi8(d);
        const __m256i l = _mm256_or_si256(_mm256_cmpeq_epi8(lo, sc), _mm256_cmpeq_epi8(lo, sd));
        const __m256i h = _mm256_or_si256(_mm256_cmpeq_epi8(hi, sc), _mm256_cmpeq_epi8(hi, sd));
        return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(h))} << 32 |
               static_cast<std::uint32_t>(_mm256_movemask_epi8(l));
    }

    // Bit i set where byte i is a NUL, CR or LF: a table lookup on the low
    // four bits gives each of them at its own index, and a byte that no end
    // shares elsewhere (a byte with the high bit set looks up 0, which it is
    // not).
    static COLVANE_AVX2 inline std::uint64_t ends(__m256i lo, __m256i hi) {
        const __m256i t =
            _mm256_setr_epi8(0, -1, -1, -1, -1, -1, -1, -1, -1, -1, '\n', -1, -1, '\r', -1, -1, 0,
                             -1, -1, -1, -1, -1, -1, -1, -1, -1, '\n', -1, -1, '\r', -1, -1);
        const __m256i l = _mm256_cmpeq_epi8(_mm256_shuffle_epi8(t, lo), lo);
        const __m256i h = _mm256_cmpeq_epi8(_mm256_shuffle_epi8(t, hi), hi);
        return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(h))} << 32 |
               static_cast<std::uint32_t>(_mm256_movemask_epi8(l));
    }

    // Reads past the NUL: see kit.h.
    template <bool Lines>
    static COLVANE_AVX2 COLVANE_BLOCK_LOAD Block load(std::uintptr_t a, char sep) {
        const __m256i lo = _mm256_load_si256(reinterpret_cast<const __m256i *>(a));
        const __m256i hi = _mm256_load_si256(reinterpret_cast<const __m256i *>(a + 32));
        if (!Lines) return Block{eq(lo, hi, sep), eq(lo, hi, '"'), 0, eq(lo, hi, '\0')};
        return Block{eq(lo, hi, sep), eq(lo, hi, '"'), ends(lo, hi), 0};
    }

    static COLVANE_AVX2 inline std::uint64_t stops(const char *p) {
        const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
        const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + 32));
        return either(lo, hi, '"', '\n');
    }
};

} // namespace colvane
