// SPDX-License-Identifier: MIT
// The SSE2 kit: four 16-byte compares a block. SSE2 is part of every x86-64
// processor and of the 32-bit builds, so this kit needs no check at run time.
#pragma once

#include "kits/portable_bits.h"
#include "kits/processor.h"

#include <emmintrin.h>

namespace colvane {

struct Sse2 : PortableBits {
    static constexpr const char *name = "SSE2";
    static constexpr std::uintptr_t align = 64;

    static COLVANE_INLINE std::uint64_t eq(__m128i v, char c, unsigned shift) {
        const int m = _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(c)));
        return std::uint64_t{static_cast<std::uint16_t>(m)} << shift;
    }

    static COLVANE_INLINE std::uint64_t either(__m128i v, char c, char d, unsigned shift) {
        const __m128i e =
            _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(c)), _mm_cmpeq_epi8(v, _mm_set1_epi8(d)));
        return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(e))} << shift;
    }

    // Reads past the NUL: see blocks.h.
    template <bool Lines>
    static COLVANE_BLOCK_LOAD Block load(std::uintptr_t a, char sep) {
        Block b{0, 0, 0, 0};
        for (unsigned k = 0; k < block_size; k += 16) {
            const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i *>(a + k));
            b.sep |= eq(v, sep, k);
            b.quote |= eq(v, '"', k);
            b.nul |= eq(v, '\0', k);
            if (Lines) b.eol |= either(v, '\r', '\n', k);
        }
        return b;
    }

    static COLVANE_INLINE std::uint64_t stops(const char *p) {
        std::uint64_t m = 0;
        for (unsigned k = 0; k < block_size; k += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + k));
            m |= either(v, '"', '\n', k);
        }
        return m;
    }
};

namespace sse2 {
inline constexpr Features needs = 0;
// sse2.cpp: the kit's row of the table.
extern const Kit kit;
} // namespace sse2

} // namespace colvane
