// The AVX-512 kit: one 64-byte compare a block straight into a mask register.
// Chosen at run time where the processor has AVX-512BW besides what the AVX2
// kit needs.
#pragma once

#include "kit_avx2.h"

// The emulated build (COLVANE_EMULATE_AVX512, for the tests only; see
// docs/development.md) compiles this kit's AVX-512 intrinsics as SIMDe's
// portable code, with the AVX2 kit's target and bit operations, so that the
// kit runs, under its own name, wherever the AVX2 kit runs. The rest of the
// library sees only these three names:
//   COLVANE_AVX512        the target of the kit's routines
//   COLVANE_AVX512_NAME   the kit's name
//   COLVANE_AVX512_CPU    what the processor needs besides the AVX2 kit's needs
#if defined(COLVANE_EMULATED_AVX512)
#define SIMDE_ENABLE_NATIVE_ALIASES
#include <simde/x86/avx512.h>
// What SIMDe lacks, byte by byte.
#include "emulated/vbmi2.h"
#define COLVANE_AVX512 COLVANE_AVX2
#define COLVANE_AVX512_NAME "AVX-512 (emulated)"
#define COLVANE_AVX512_CPU true
#else
#define COLVANE_AVX512 __attribute__((target("avx512f,avx512bw,avx2,popcnt,pclmul,bmi")))
#define COLVANE_AVX512_NAME "AVX-512"
#define COLVANE_AVX512_CPU __builtin_cpu_supports("avx512bw")
#endif

namespace colvane {

struct Avx512 : X86Bits {
    static constexpr std::uintptr_t align = 64;

    static COLVANE_AVX512 inline std::uint64_t eq(__m512i v, char c) {
        return _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(c));
    }

    // Reads past the NUL: see kit.h.
    template <bool Lines>
    static COLVANE_AVX512 COLVANE_BLOCK_LOAD Block load(std::uintptr_t a, char sep) {
        const __m512i v = _mm512_load_si512(reinterpret_cast<const void *>(a));
        Block b{eq(v, sep), eq(v, '"'), 0, eq(v, '\0')};
        if (Lines) b.eol = eq(v, '\r') | eq(v, '\n');
        return b;
    }

    static COLVANE_AVX512 inline std::uint64_t stops(const char *p) {
        const __m512i v = _mm512_loadu_si512(p);
        return eq(v, '"') | eq(v, '\n');
    }
};

} // namespace colvane
