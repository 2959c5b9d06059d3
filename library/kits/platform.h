// SPDX-License-Identifier: MIT
// Which kits this build has, by the platform it is compiled for: each kit's
// file compiles to nothing where its macro is not defined, and choice.cpp
// lists the kits whose macros are. A build with COLVANE_PORTABLE (the CMake
// option of that name) has the portable kit alone, on any processor.
#pragma once

#if !defined(COLVANE_PORTABLE) && (defined(__SSE2__) || defined(_M_X64))
#define COLVANE_KIT_SSE2 1
#endif
// The AVX2 and AVX-512 kits (avx2.cpp, avx512.cpp, avx512_vbmi2.cpp), on
// 64-bit x86 and, with SSE2, 32-bit x86, where the AVX2 kit of 32-byte blocks
// joins them. They take GCC's and Clang's target attributes.
#if !defined(COLVANE_PORTABLE) && defined(__GNUC__) &&                                             \
    (defined(__x86_64__) || (defined(__i386__) && defined(__SSE2__)))
#define COLVANE_KIT_AVX2 1
#define COLVANE_KIT_AVX512 1
#if defined(__i386__)
#define COLVANE_KIT_AVX2_32BYTE 1
#endif
#endif
// The NEON kits of 64-bit ARM (neon.cpp, neon_pmull.cpp).
#if !defined(COLVANE_PORTABLE) && defined(__aarch64__) && defined(__GNUC__)
#define COLVANE_KIT_NEON 1
#endif
// 32-bit ARM: NEON is an option of ARMv7-A processors with floating-point
// registers (the soft-float ABI of armel uses none, and its ARMv5 processors
// have no NEON).
#if !defined(COLVANE_PORTABLE) && defined(__arm__) && defined(__GNUC__) && __ARM_ARCH >= 7 &&      \
    defined(__ARM_ARCH_PROFILE) && __ARM_ARCH_PROFILE == 'A' && defined(__ARM_FP) &&               \
    !defined(__ARM_BIG_ENDIAN)
#define COLVANE_KIT_NEON_ARM32 1
#endif
