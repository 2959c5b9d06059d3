// SPDX-License-Identifier: MIT
// The kits of this build: each kit's routines stamped from the generic walks
// (walk.h) and unquoting (unquote.h), compiled for its instructions; the table
// of the kits built; and the choice of the fastest that runs here, made once.
//
// A new kit is one file (kit_<name>.h: a struct of static functions, kit.h
// says which) and one entry in its platform's COLVANE_KITS list below.
#include "internal.h"
#include "kit_portable.h"
#include "unquote.h"
#include "walk.h"

// The kit headers of this platform. A build with COLVANE_PORTABLE (the CMake
// option of that name) has the portable kit alone, on any processor.
#if !defined(COLVANE_PORTABLE) && (defined(__SSE2__) || defined(_M_X64))
#include "kit_sse2.h"
#endif
#if !defined(COLVANE_PORTABLE) && (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#include "kit_avx512.h"
#endif
#if !defined(COLVANE_PORTABLE) && defined(__i386__) && defined(__GNUC__)
#include "kit_avx2_32.h"
#endif
#if !defined(COLVANE_PORTABLE) && defined(__aarch64__) && defined(__GNUC__)
#include "kit_neon.h"
#endif
// 32-bit ARM: NEON is an option of ARMv7-A processors with floating-point
// registers (the soft-float ABI of armel uses none, and its ARMv5 processors
// have no NEON).
#if !defined(COLVANE_PORTABLE) && defined(__arm__) && defined(__GNUC__) && __ARM_ARCH >= 7 &&      \
    defined(__ARM_ARCH_PROFILE) && __ARM_ARCH_PROFILE == 'A' && defined(__ARM_FP) &&               \
    !defined(__ARM_BIG_ENDIAN)
#define COLVANE_NEON32_BUILT 1
#include "kit_neon32.h"
#endif

// The kits of this build, slowest first, each with the target of its
// instructions: the kit chosen is the last that runs here. 32-bit x86 code has
// no 64-bit move between a mask register and the general ones, so there the
// AVX-512 kits pass every mask through memory and run behind the AVX2 kits,
// and the AVX2 kit of 32-byte blocks, whose masks fit a register, comes last.
#if defined(COLVANE_PORTABLE)
#define COLVANE_KITS(X) X(Portable, )
#elif defined(__x86_64__) && defined(__GNUC__)
#define COLVANE_KITS(X)                                                                            \
    X(Portable, )                                                                                  \
    X(Sse2, ) X(Avx2, COLVANE_AVX2) X(Avx512, COLVANE_AVX512) X(Avx512Vbmi2, COLVANE_AVX512_VBMI2)
#elif defined(__i386__) && defined(__GNUC__) && defined(__SSE2__) // the 32-bit x86 build has -msse2
#define COLVANE_KITS(X)                                                                            \
    X(Portable, )                                                                                  \
    X(Sse2, )                                                                                      \
    X(Avx512, COLVANE_AVX512)                                                                      \
    X(Avx512Vbmi2, COLVANE_AVX512_VBMI2) X(Avx2, COLVANE_AVX2) X(Avx2Narrow, COLVANE_AVX2)
#elif defined(__SSE2__) || defined(_M_X64)
#define COLVANE_KITS(X) X(Portable, ) X(Sse2, )
#elif defined(__aarch64__) && defined(__GNUC__)
#define COLVANE_KITS(X) X(Portable, ) X(Neon, ) X(NeonPmull, COLVANE_NEON_PMULL)
#elif defined(COLVANE_NEON32_BUILT)
#define COLVANE_KITS(X) X(Portable, ) X(Neon32, COLVANE_NEON32)
#else
#define COLVANE_KITS(X) X(Portable, )
#endif

namespace colvane {

namespace {

// Each kit's routines have its block operations inlined into them, compiled
// for its instructions.
#if defined(__GNUC__)
#define COLVANE_FLATTEN __attribute__((flatten))
#else
#define COLVANE_FLATTEN
#endif

// Stamps kit K, compiled with the target attribute `target`: its routines and
// its row of the table, kit_K. The routines' names are pasted together here,
// as count_K, field_K, length_within_K, unquote_K and unquoted_length_K (so
// count_Avx2, field_Avx2...), and no search of the sources finds them;
// tests/valgrind.supp names the walks among them by these names, in their
// mangled form (colvane::(anonymous namespace)::count_Sse2 and so on), and must
// follow any change to them.
#define COLVANE_KIT(K, target)                                                                     \
    target COLVANE_FLATTEN std::ptrdiff_t count_##K(const char *r, char s) {                       \
        return count<K>(r, s);                                                                     \
    }                                                                                              \
    target COLVANE_FLATTEN int field_##K(const char *r, std::ptrdiff_t n, char s, Span *f) {       \
        return field<K>(r, n, s, f);                                                               \
    }                                                                                              \
    target COLVANE_FLATTEN std::size_t length_within_##K(const char *r, std::size_t l) {           \
        return length_within<K>(r, l);                                                             \
    }                                                                                              \
    target COLVANE_FLATTEN std::size_t unquote_##K(const char *r, const Span &s, char *d) {        \
        return unquote<K>(r, s, d);                                                                \
    }                                                                                              \
    target COLVANE_FLATTEN std::size_t unquoted_length_##K(const char *r, const Span &s) {         \
        return unquoted_length<K>(r, s);                                                           \
    }                                                                                              \
    constexpr Kit kit_##K = {K::name,           K::runs,     count_##K,          field_##K,        \
                             length_within_##K, unquote_##K, unquoted_length_##K};

COLVANE_KITS(COLVANE_KIT)

#define COLVANE_KIT_ROW(K, target) &kit_##K,
constexpr const Kit *built[] = {COLVANE_KITS(COLVANE_KIT_ROW)};

} // namespace

const Kit &kit_choose() {
    const Kit *best = built[0];
    for (const Kit *k : built)
        if (k->runs()) best = k;
    return *best;
}

const Kit *const kit_chosen = &kit_choose();

std::span<const Kit *const> kits_built() { return built; }

} // namespace colvane
