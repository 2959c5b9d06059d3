// SPDX-License-Identifier: MIT
// The processor features that a kit may need, one bit each. Each kit's header
// states its needs as a set of them (`needs`, beside its block operations);
// choice.cpp reads once what this processor offers and takes the last kit of
// its list whose needs are all offered. A feature counts as offered only where
// the operating system runs its instructions too (it saves their registers).
#pragma once

#include <cstdint>

namespace colvane {

using Features = std::uint32_t;

namespace feature {
// x86: what the AVX2 and AVX-512 kits use.
inline constexpr Features avx2 = 1u << 0;
inline constexpr Features bmi1 = 1u << 1;
inline constexpr Features bmi2 = 1u << 2;
inline constexpr Features popcnt = 1u << 3;
inline constexpr Features pclmul = 1u << 4;
inline constexpr Features avx512bw = 1u << 5;
inline constexpr Features avx512vbmi2 = 1u << 6;
// 64-bit ARM: the carry-less product of 64-bit polynomials.
inline constexpr Features pmull = 1u << 7;
// 32-bit ARM: NEON (Advanced SIMD), an option of ARMv7-A.
inline constexpr Features neon = 1u << 8;
// x86: the AVX-512 kit of 32-bit code, on 32-byte registers.
inline constexpr Features avx512vl = 1u << 9;
} // namespace feature

// What this processor offers, of the features above (choice.cpp).
Features processor_offers();

} // namespace colvane
