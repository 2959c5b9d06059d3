// The AVX-512 kit: one 64-byte compare a block straight into a mask register.
// Chosen at run time where the processor has AVX-512BW besides what the AVX2
// kit needs.
#pragma once

#include "kit_avx2.h"

#define COLVANE_AVX512 __attribute__((target("avx512f,avx512bw,avx2,popcnt,pclmul,bmi")))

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
