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
