// SPDX-License-Identifier: MIT
// The x86 bit operations of the AVX2 and AVX-512 kits, and what they need of
// the processor.
#pragma once

#include "kits/portable_bits.h"
#include "kits/processor.h"

#include <immintrin.h>

// The target of the AVX2 kits' routines, which the AVX-512 kits' targets hold.
#define COLVANE_AVX2 __attribute__((target("avx2,popcnt,pclmul,bmi,bmi2")))

namespace colvane {

// The bit operations that the AVX2 and AVX-512 kits share: PCLMUL, POPCNT,
// BMI1 and BMI2's BZHI. The carry-less product works on XMM registers in 32-bit code too;
// there the 64-bit masks travel as two halves, and the population count is
// taken half by half. The bit selection is the
// portable kit's, compiled here with BMI1's BLSR and TZCNT (rather than BMI2's
// PDEP, which some processors that have it run in microcode, slower than
// that loop).
struct X86Bits : PortableBits {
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
    // The interior quotes of a block that are dropped, for the kits that store
    // a block's kept bytes (unquote.h): in each run of quotes every other
    // one, from the first, so that a doubled quote leaves one. A run starts
    // at a quote after a byte that is not one. Adding a run's start to the
    // quotes carries the whole run away, so adding the starts at even
    // positions leaves just the runs that start at odd ones: the first kind
    // drops its quotes at even positions, the second at odd ones. A run that
    // goes on from the block before, where its last quote was dropped, keeps
    // its first, as if it started one byte earlier: `carry` (bit 0) says so,
    // and is set for the next block. No step depends on the data.
    static COLVANE_AVX2 inline std::uint64_t dropped_quotes(std::uint64_t q, std::uint64_t &carry) {
        constexpr std::uint64_t even = 0x5555555555555555u;
        const std::uint64_t starts = q & ~(q << 1);
        const std::uint64_t even_runs = q & ~(q + (starts & even & ~carry));
        const std::uint64_t drop = (even_runs & even) | (q & ~even_runs & ~even);
        carry = drop >> 63;
        return drop;
    }

#if defined(__x86_64__)
    // Bits 0..n - 1, for 0 <= n <= 64, in one instruction.
    static COLVANE_AVX2 inline std::uint64_t below(unsigned n) { return _bzhi_u64(~0ull, n); }
#endif
};

namespace x86 {
// What the processor must have for X86Bits and the AVX2 kits, as libgcc reads
// it (through XGETBV, the operating system too).
inline constexpr Features avx2_needs =
    feature::avx2 | feature::bmi1 | feature::bmi2 | feature::popcnt | feature::pclmul;
} // namespace x86

} // namespace colvane
