// SPDX-License-Identifier: MIT
// The NEON kits of 64-bit ARM: four 16-byte compares a block, narrowed to a
// 64-bit mask by pairwise additions of the compare results' bits. NEON
// (Advanced SIMD) is part of every 64-bit ARM processor, so the first kit needs
// no check at run time; its prefix XOR is done by shifts. The second takes it
// as a carry-less product with all ones (PMULL), where the processor has it.
#pragma once

#include "kit_portable.h"

#include <arm_neon.h>

#include <bit>

#define COLVANE_NEON_PMULL __attribute__((target("+crypto")))

namespace colvane {

struct Neon : Portable {
    static constexpr std::uintptr_t align = 64;

    // Bit i of the result is the top bit of byte i of the four compare
    // results, a the lowest.
    static COLVANE_INLINE std::uint64_t bits(uint8x16_t a, uint8x16_t b, uint8x16_t c,
                                             uint8x16_t d) {
        const uint8x16_t weight = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
        uint8x16_t s = vpaddq_u8(vandq_u8(a, weight), vandq_u8(b, weight));
        s = vpaddq_u8(s, vpaddq_u8(vandq_u8(c, weight), vandq_u8(d, weight)));
        s = vpaddq_u8(s, s);
        return vgetq_lane_u64(vreinterpretq_u64_u8(s), 0);
    }

    struct Lines {
        uint8x16_t v[4];
    };

    static COLVANE_INLINE std::uint64_t eq(const Lines &l, char c) {
        const uint8x16_t s = vdupq_n_u8(static_cast<std::uint8_t>(c));
        return bits(vceqq_u8(l.v[0], s), vceqq_u8(l.v[1], s), vceqq_u8(l.v[2], s),
                    vceqq_u8(l.v[3], s));
    }

    // Bit i set where byte i is a NUL, CR or LF: a table lookup by the byte
    // itself gives each of them back at its own index, any other byte below 16
    // a byte it is not, and a byte of 16 or more 0, which it is not either.
    static COLVANE_INLINE std::uint64_t ends(const Lines &l) {
        const uint8x16_t t = {0,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                              0xFF, 0xFF, '\n', 0xFF, 0xFF, '\r', 0xFF, 0xFF};
        uint8x16_t e[4];
        for (int k = 0; k < 4; ++k) e[k] = vceqq_u8(vqtbl1q_u8(t, l.v[k]), l.v[k]);
        return bits(e[0], e[1], e[2], e[3]);
    }

    // Reads past the NUL: see kit.h.
    template <bool Lines_>
    static COLVANE_BLOCK_LOAD Block load(std::uintptr_t a, char sep) {
        const auto *p = reinterpret_cast<const std::uint8_t *>(a);
        const Lines l{{vld1q_u8(p), vld1q_u8(p + 16), vld1q_u8(p + 32), vld1q_u8(p + 48)}};
        if (!Lines_) return Block{eq(l, sep), eq(l, '"'), 0, eq(l, '\0')};
        return Block{eq(l, sep), eq(l, '"'), ends(l), 0};
    }

    static COLVANE_INLINE std::uint64_t stops(const char *p) {
        const auto *b = reinterpret_cast<const std::uint8_t *>(p);
        const Lines l{{vld1q_u8(b), vld1q_u8(b + 16), vld1q_u8(b + 32), vld1q_u8(b + 48)}};
        return eq(l, '"') | eq(l, '\n');
    }

    // The vector count of set bits of each byte, added across.
    static COLVANE_INLINE std::ptrdiff_t popcount(std::uint64_t x) {
        return vaddv_u8(vcnt_u8(vcreate_u8(x)));
    }

    static COLVANE_INLINE std::ptrdiff_t select(std::uint64_t x, std::ptrdiff_t k) {
        for (; k > 0; --k) x &= x - 1;
        return std::countr_zero(x);
    }
};

struct NeonPmull : Neon {
    static COLVANE_NEON_PMULL inline std::uint64_t prefix_xor(std::uint64_t x) {
        return vgetq_lane_u64(vreinterpretq_u64_p128(vmull_p64(x, ~std::uint64_t{0})), 0);
    }
};

} // namespace colvane
