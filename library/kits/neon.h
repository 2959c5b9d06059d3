// SPDX-License-Identifier: MIT
// The NEON kits of 64-bit ARM: four 16-byte compares a block, narrowed to a
// 64-bit mask by pairwise additions of the compare results' bits. NEON
// (Advanced SIMD) is part of every 64-bit ARM processor, so the first kit needs
// no check at run time; its prefix XOR is done by shifts. The second takes it
// as a carry-less product with all ones (PMULL), where the processor has it.
#pragma once

#include "kits/portable_bits.h"
#include "kits/processor.h"

#include <arm_neon.h>

#include <bit>

#define COLVANE_NEON_PMULL __attribute__((target("+crypto")))

namespace colvane {

struct Neon : PortableBits {
    static constexpr const char *name = "NEON";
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

    // The 64 bytes of a block, in four registers.
    struct Quad {
        uint8x16_t v[4];
    };

    static COLVANE_INLINE Quad quad(const std::uint8_t *p) {
        return Quad{{vld1q_u8(p), vld1q_u8(p + 16), vld1q_u8(p + 32), vld1q_u8(p + 48)}};
    }

    static COLVANE_INLINE std::uint64_t eq(const Quad &l, char c) {
        const uint8x16_t s = vdupq_n_u8(static_cast<std::uint8_t>(c));
        return bits(vceqq_u8(l.v[0], s), vceqq_u8(l.v[1], s), vceqq_u8(l.v[2], s),
                    vceqq_u8(l.v[3], s));
    }

    // Bit i set where byte i is a NUL, CR or LF (line_ends in blocks.h).
    static COLVANE_INLINE std::uint64_t ends(const Quad &l) {
        const uint8x16_t t = vld1q_u8(line_ends);
        uint8x16_t e[4];
        for (int k = 0; k < 4; ++k) e[k] = vceqq_u8(vqtbl1q_u8(t, l.v[k]), l.v[k]);
        return bits(e[0], e[1], e[2], e[3]);
    }

    // Reads past the NUL: see blocks.h.
    template <bool Lines>
    static COLVANE_BLOCK_LOAD Block load(std::uintptr_t a, char sep) {
        const Quad l = quad(reinterpret_cast<const std::uint8_t *>(a));
        if (!Lines) return Block{eq(l, sep), eq(l, '"'), 0, eq(l, '\0')};
        return Block{eq(l, sep), eq(l, '"'), ends(l), 0};
    }

    static COLVANE_INLINE std::uint64_t stops(const char *p) {
        const Quad l = quad(reinterpret_cast<const std::uint8_t *>(p));
        return eq(l, '"') | eq(l, '\n');
    }

    // The vector count of set bits of each byte, added across.
    static COLVANE_INLINE std::ptrdiff_t popcount(std::uint64_t x) {
        return vaddv_u8(vcnt_u8(vcreate_u8(x)));
    }
};

struct NeonPmull : Neon {
    static constexpr const char *name = "NEON PMULL";

    static COLVANE_NEON_PMULL inline std::uint64_t prefix_xor(std::uint64_t x) {
        return vgetq_lane_u64(vreinterpretq_u64_p128(vmull_p64(x, ~std::uint64_t{0})), 0);
    }
};

namespace neon {
inline constexpr Features needs = 0;
// neon.cpp: the kit's row of the table.
extern const Kit kit;
} // namespace neon

namespace neon_pmull {
// The carry-less product of 64-bit polynomials.
inline constexpr Features needs = feature::pmull;
// neon_pmull.cpp: the kit's row of the table.
extern const Kit kit;
} // namespace neon_pmull

} // namespace colvane
