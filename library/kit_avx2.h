// SPDX-License-Identifier: MIT
// The AVX2 kit: two 32-byte compares a block; the prefix XOR is a carry-less
// product with all ones. Chosen at run time where the processor has AVX2,
// BMI1, BMI2, POPCNT and PCLMUL.
#pragma once

#include "kit_portable.h"

#include <immintrin.h>

#include <cstring>

#define COLVANE_AVX2 __attribute__((target("avx2,popcnt,pclmul,bmi,bmi2")))

namespace colvane {

// The bit operations that the AVX2 and AVX-512 kits share: PCLMUL, POPCNT,
// BMI1 and BMI2's BZHI. The carry-less product works on XMM registers in 32-bit code too;
// there the 64-bit masks travel as two halves, and the population count and
// the trailing zero count are taken half by half. The bit selection is the
// portable kit's, compiled here with BMI1's BLSR and TZCNT (rather than BMI2's
// PDEP, which some processors that have it run in microcode, slower than
// that loop).
struct X86Bits : Portable {
    // What the processor must have, as libgcc reads it (through XGETBV, the
    // operating system too).
    static bool runs() {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
               __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt") &&
               __builtin_cpu_supports("pclmul");
    }

    static COLVANE_AVX2 inline std::uint64_t prefix_xor(std::uint64_t x) {
#if defined(__x86_64__)
        const __m128i v = _mm_cvtsi64_si128(static_cast<long long>(x));
#else
        const __m128i v = _mm_set_epi32(0, 0, static_cast<int>(x >> 32), static_cast<int>(x));
#endif
        const __m128i p = _mm_clmulepi64_si128(v, _mm_set1_epi8(-1), 0);
#if defined(__x86_64__)
        return static_cast<std::uint64_t>(_mm_cvtsi128_si64(p));
#else
        return std::uint64_t{static_cast<std::uint32_t>(_mm_extract_epi32(p, 1))} << 32 |
               static_cast<std::uint32_t>(_mm_cvtsi128_si32(p));
#endif
    }
    static COLVANE_AVX2 inline std::ptrdiff_t popcount(std::uint64_t x) {
#if defined(__x86_64__)
        return static_cast<std::ptrdiff_t>(_mm_popcnt_u64(x));
#else
        return _mm_popcnt_u32(static_cast<std::uint32_t>(x)) +
               _mm_popcnt_u32(static_cast<std::uint32_t>(x >> 32));
#endif
    }
#if defined(__x86_64__)
    // Bits 0..n - 1, for 0 <= n <= 64, in one instruction.
    static COLVANE_AVX2 inline std::uint64_t below(unsigned n) { return _bzhi_u64(~0ull, n); }
#endif
    static COLVANE_AVX2 inline unsigned trailing_zeros(std::uint64_t x) {
#if defined(__x86_64__)
        return static_cast<unsigned>(_tzcnt_u64(x));
#else
        // TZCNT of a zero half is 32.
        const auto lo = static_cast<std::uint32_t>(x);
        return lo ? _tzcnt_u32(lo) : 32 + _tzcnt_u32(static_cast<std::uint32_t>(x >> 32));
#endif
    }
};

struct Avx2 : X86Bits {
    static constexpr const char *name = "AVX2";
    static constexpr std::uintptr_t align = 64;

    // Each compare of one 32-byte register gives a 32-bit mask; the 64-byte
    // block's mask joins two. The kit of 32-byte blocks (kit_avx2_32.h) uses
    // the halves alone.
    static COLVANE_AVX2 inline std::uint32_t mask(__m256i e) {
        return static_cast<std::uint32_t>(_mm256_movemask_epi8(e));
    }
    static COLVANE_AVX2 inline std::uint32_t eq(__m256i v, char c) {
        return mask(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(c)));
    }
    // Bit i set where byte i is a NUL, CR or LF (line_ends in kit.h).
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

    // Reads past the NUL: see kit.h.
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

    static COLVANE_AVX2 inline std::uint64_t stops(const char *p) {
        const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
        const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + 32));
        return either(lo, hi, '"', '\n');
    }
};

} // namespace colvane
