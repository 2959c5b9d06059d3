// SPDX-License-Identifier: MIT
// The NEON kit of 32-bit ARM (ARMv7-A with Advanced SIMD): four 16-byte
// compares a block, as on 64-bit ARM, in the instructions that 32-bit ARM has.
// Its pairwise additions work on 8-byte halves (vpadd_u8, where 64-bit ARM
// adds whole registers), its table lookup takes the 16-byte table as two
// halves (vtbl2_u8), and its population count adds the bytes' counts by
// widening pairwise additions (vpaddl), there being no sum across a register.
// ARMv7 has no carry-less product of 64-bit polynomials: the prefix XOR is the
// portable kit's, by shifts.
//
// Debian's armhf baseline (ARMv7-A with VFPv3-D16) does not promise NEON, so
// the library is compiled without it; this kit's routines alone are compiled
// for NEON, by their target attribute, and the kit is chosen where Linux
// reports NEON.
#pragma once

#include "kits/portable_bits.h"
#include "kits/processor.h"

#include <arm_neon.h>

#define COLVANE_NEON_ARM32 __attribute__((target("fpu=neon")))

namespace colvane {

struct NeonArm32 : PortableBits {
    static constexpr const char *name = "NEON 32-bit";
    static constexpr std::uintptr_t align = 64;

    // The pairwise sums of the bytes of v: byte j is v[2j] + v[2j + 1].
    static COLVANE_NEON_ARM32 inline uint8x8_t pairs(uint8x16_t v) {
        return vpadd_u8(vget_low_u8(v), vget_high_u8(v));
    }

    // Bit i of the result is the top bit of byte i of the four compare
    // results, a the lowest. Each byte is weighed by its bit within its group
    // of eight, and three rounds of pairwise sums add each group into a byte:
    // byte k of the result is the mask of bytes 8k to 8k + 7.
    static COLVANE_NEON_ARM32 inline std::uint64_t bits(uint8x16_t a, uint8x16_t b, uint8x16_t c,
                                                        uint8x16_t d) {
        const uint8x16_t weight = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
        const uint8x8_t ab = vpadd_u8(pairs(vandq_u8(a, weight)), pairs(vandq_u8(b, weight)));
        const uint8x8_t cd = vpadd_u8(pairs(vandq_u8(c, weight)), pairs(vandq_u8(d, weight)));
        return vget_lane_u64(vreinterpret_u64_u8(vpadd_u8(ab, cd)), 0);
    }

    // The 64 bytes of a block, in four registers.
    struct Quad {
        uint8x16_t v[4];
    };

    static COLVANE_NEON_ARM32 inline Quad quad(const std::uint8_t *p) {
        return Quad{{vld1q_u8(p), vld1q_u8(p + 16), vld1q_u8(p + 32), vld1q_u8(p + 48)}};
    }

    static COLVANE_NEON_ARM32 inline std::uint64_t eq(const Quad &l, char c) {
        const uint8x16_t s = vdupq_n_u8(static_cast<std::uint8_t>(c));
        return bits(vceqq_u8(l.v[0], s), vceqq_u8(l.v[1], s), vceqq_u8(l.v[2], s),
                    vceqq_u8(l.v[3], s));
    }

    // Bit i set where byte i is a NUL, CR or LF (line_ends in blocks.h). The
    // lookup gives 0 for an index of 16 or more, as on 64-bit ARM.
    static COLVANE_NEON_ARM32 inline std::uint64_t ends(const Quad &l) {
        const uint8x8x2_t t = {{vld1_u8(line_ends), vld1_u8(line_ends + 8)}};
        uint8x16_t e[4];
        for (int k = 0; k < 4; ++k) {
            const uint8x16_t v = l.v[k];
            const uint8x16_t found =
                vcombine_u8(vtbl2_u8(t, vget_low_u8(v)), vtbl2_u8(t, vget_high_u8(v)));
            e[k] = vceqq_u8(found, v);
        }
        return bits(e[0], e[1], e[2], e[3]);
    }

    // Reads past the NUL: see blocks.h.
    template <bool Lines>
    static COLVANE_NEON_ARM32 COLVANE_BLOCK_LOAD Block load(std::uintptr_t a, char sep) {
        const Quad l = quad(reinterpret_cast<const std::uint8_t *>(a));
        if (!Lines) return Block{eq(l, sep), eq(l, '"'), 0, eq(l, '\0')};
        return Block{eq(l, sep), eq(l, '"'), ends(l), 0};
    }

    static COLVANE_NEON_ARM32 inline std::uint64_t stops(const char *p) {
        const Quad l = quad(reinterpret_cast<const std::uint8_t *>(p));
        return eq(l, '"') | eq(l, '\n');
    }

    // The vector count of set bits of each byte, added by widening pairs.
    static COLVANE_NEON_ARM32 inline std::ptrdiff_t popcount(std::uint64_t x) {
        const uint64x1_t n = vpaddl_u32(vpaddl_u16(vpaddl_u8(vcnt_u8(vcreate_u8(x)))));
        return static_cast<std::ptrdiff_t>(vget_lane_u64(n, 0));
    }
};

namespace neon_arm32 {
inline constexpr Features needs = feature::neon;
// neon_arm32.cpp: the kit's row of the table.
extern const Kit kit;
} // namespace neon_arm32

} // namespace colvane
