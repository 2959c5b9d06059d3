// SPDX-License-Identifier: MIT
// The bit operations of a kit of 64-byte blocks in plain C++: the portable kit
// has them all, and the SIMD kits take those that their processors do no
// faster (blocks.h lists a kit's operations).
#pragma once

#include "kits/blocks.h"

#include <bit>

namespace colvane {

struct PortableBits {
    using Mask = std::uint64_t;
    static constexpr unsigned width = 64;
    // Whether the count skips the prefix XOR of a block without quotes: a
    // branch that wins where the product costs more than a mispredicted
    // branch now and then. (The field walk always skips it.)
    static constexpr bool count_skips_quoteless = true;

    static COLVANE_INLINE std::uint64_t prefix_xor(std::uint64_t x) {
        x ^= x << 1;
        x ^= x << 2;
        x ^= x << 4;
        x ^= x << 8;
        x ^= x << 16;
        x ^= x << 32;
        return x;
    }

    // Without a population count instruction to rely on: the bits are summed
    // in ever wider lanes.
    static COLVANE_INLINE std::ptrdiff_t popcount(std::uint64_t x) {
        x -= (x >> 1) & 0x5555555555555555u;
        x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
        x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
        return static_cast<std::ptrdiff_t>((x * 0x0101010101010101u) >> 56);
    }

    // Bits 0..n - 1, for 0 <= n <= 64.
    static COLVANE_INLINE std::uint64_t below(unsigned n) {
        return ((std::uint64_t{1} << (n & 63)) - 1) | (0 - std::uint64_t{n >> 6});
    }

    template <class M>
    static COLVANE_INLINE std::ptrdiff_t select(M x, std::ptrdiff_t k) {
        for (; k > 0; --k) x &= x - 1;
        return std::countr_zero(x);
    }
};

} // namespace colvane
