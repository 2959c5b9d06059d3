// SPDX-License-Identifier: MIT
// The AVX2 kit of 32-bit x86 code: 32-byte blocks on 32-bit masks. There each
// 64-bit mask of the other kits is a pair of registers and each operation on it
// two, while one 32-byte compare gives a 32-bit mask at once, and the
// population count, the trailing zeros, BZHI and the carry-less product each
// take one instruction on it. Its needs are the AVX2 kit's.
#pragma once

#include "kits/avx2.h"

namespace colvane {

struct Avx2_32Byte : Avx2 {
    static constexpr const char *name = "AVX2 32-byte";
    using Mask = std::uint32_t;
    static constexpr unsigned width = 32;
    static constexpr std::uintptr_t align = 32;
    // The field walk takes every block's quote parity by the carry-less
    // product (walk.h): with twice the blocks of a 64-byte kit, the branch
    // that skips it for a block with no separator costs more than it saves.
    // Under Wine, against the branch: sget every field 0.93 on the columns'
    // lines, 0.82 on wide records, 0.94 on varied ones; 1.09 on the 3.7 KB
    // quoted field.
    static constexpr bool every_block_prefix_xor = true;
    // eq and ends, one register's compares, are the AVX2 kit's.

    // Reads past the NUL: see blocks.h; an aligned 32-byte load never crosses a
    // 32-byte boundary, and so stays in the page of the record's byte it holds.
    template <bool Lines>
    static COLVANE_AVX2 COLVANE_BLOCK_LOAD BlockOf<std::uint32_t> load(std::uintptr_t a, char sep) {
        const __m256i v = _mm256_load_si256(reinterpret_cast<const __m256i *>(a));
        if (!Lines) return {eq(v, sep), eq(v, '"'), 0, eq(v, '\0')};
        return {eq(v, sep), eq(v, '"'), ends(v), 0};
    }

    static COLVANE_AVX2 inline std::uint32_t prefix_xor(std::uint32_t x) {
        const __m128i p =
            _mm_clmulepi64_si128(_mm_cvtsi32_si128(static_cast<int>(x)), _mm_set1_epi8(-1), 0);
        return static_cast<std::uint32_t>(_mm_cvtsi128_si32(p));
    }
    static COLVANE_AVX2 inline std::ptrdiff_t popcount(std::uint32_t x) {
        return _mm_popcnt_u32(x);
    }
    static COLVANE_AVX2 inline std::uint32_t below(unsigned n) { return _bzhi_u32(~0u, n); }
};

namespace avx2_32byte {
inline constexpr Features needs = x86::avx2_needs;
// avx2_32byte.cpp: the kit's row of the table.
extern const Kit kit;
} // namespace avx2_32byte

} // namespace colvane
