// SPDX-License-Identifier: MIT
// The choice of kit, as data: each kit's row says what it needs of the
// processor (its `needs`, beside its code); one probe reads what this
// processor offers; and the kit chosen is the last of the list below whose
// needs are all offered, chosen once, when the library is loaded. The library
// reads no environment: only the processor decides.
//
// A new kit is a header of block operations with its needs, a file that
// compiles the walks for it (portable.cpp is the shortest), its macro in
// platform.h and its place in the list below.
#include "kits/choice.h"
#include "kits/platform.h"
#include "kits/portable.h"
#include "kits/processor.h"

#if defined(COLVANE_KIT_SSE2)
#include "kits/sse2.h"
#endif
#if defined(COLVANE_KIT_AVX2)
#include "kits/avx2.h"
#include "kits/avx512.h"
#endif
#if defined(COLVANE_KIT_AVX2_32BYTE)
#include "kits/avx2_32byte.h"
#include "kits/avx512_32byte.h"
#endif
#if defined(COLVANE_KIT_NEON)
#include "kits/neon.h"
#endif
#if defined(COLVANE_KIT_NEON_ARM32)
#include "kits/neon_arm32.h"
#endif
#if (defined(COLVANE_KIT_NEON) || defined(COLVANE_KIT_NEON_ARM32)) && defined(__linux__)
#include <sys/auxv.h>
#endif

namespace colvane {

namespace {

// The kits of this build, slowest first. 32-bit x86 code has no 64-bit move
// between a mask register and the general ones, so there the AVX-512 kits pass
// every mask through memory and run behind the AVX2 kits, and the kits of
// 32-byte blocks, whose masks fit a register, come last: AVX2, then AVX-512.
constexpr const Kit *built[] = {
    &portable::kit,
#if defined(COLVANE_KIT_SSE2)
    &sse2::kit,
#endif
#if defined(COLVANE_KIT_AVX2_32BYTE)
    &avx512::kit,     &avx512_vbmi2::kit, &avx2::kit, &avx2_32byte::kit, &avx512_32byte::kit,
#elif defined(COLVANE_KIT_AVX2)
    &avx2::kit,
    &avx512::kit,
    &avx512_vbmi2::kit,
#endif
#if defined(COLVANE_KIT_NEON)
    &neon::kit,       &neon_pmull::kit,
#endif
#if defined(COLVANE_KIT_NEON_ARM32)
    &neon_arm32::kit,
#endif
};

} // namespace

// The probe: what the processor offers of the features that the kits of this
// platform need. On x86, as libgcc reads it (through XGETBV, the operating
// system's support too); on ARM Linux, as the kernel reports it; every 64-bit
// ARM Mac has PMULL.
Features processor_offers() {
    Features f = 0;
#if defined(COLVANE_KIT_AVX2)
    __builtin_cpu_init(); // the names must be literals
    if (__builtin_cpu_supports("avx2")) f |= feature::avx2;
    if (__builtin_cpu_supports("bmi")) f |= feature::bmi1;
    if (__builtin_cpu_supports("bmi2")) f |= feature::bmi2;
    if (__builtin_cpu_supports("popcnt")) f |= feature::popcnt;
    if (__builtin_cpu_supports("pclmul")) f |= feature::pclmul;
    if (__builtin_cpu_supports("avx512bw")) f |= feature::avx512bw;
    if (__builtin_cpu_supports("avx512vbmi2")) f |= feature::avx512vbmi2;
    if (__builtin_cpu_supports("avx512vl")) f |= feature::avx512vl;
#elif defined(COLVANE_KIT_NEON) && defined(__linux__)
    if (getauxval(AT_HWCAP) & HWCAP_PMULL) f |= feature::pmull;
#elif defined(COLVANE_KIT_NEON) && defined(__APPLE__)
    f |= feature::pmull;
#elif defined(COLVANE_KIT_NEON_ARM32) && defined(__linux__)
    if (getauxval(AT_HWCAP) & HWCAP_ARM_NEON) f |= feature::neon;
#endif
    return f;
}

bool kit_runs(const Kit &k) { return (k.needs & ~processor_offers()) == 0; }

const Kit &kit_choose() {
    const Features offered = processor_offers();
    const Kit *best = built[0];
    for (const Kit *k : built)
        if ((k->needs & ~offered) == 0) best = k;
    return *best;
}

const Kit *const kit_chosen = &kit_choose();

std::span<const Kit *const> kits_built() { return built; }

} // namespace colvane
