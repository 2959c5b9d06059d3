// SPDX-License-Identifier: MIT
// The portable kit: a byte loop. It runs on every processor and never reads a
// byte past the record's NUL; the SIMD kits are held to its results.
#pragma once

#include "kits/portable_bits.h"
#include "kits/processor.h"

namespace colvane {

struct Portable : PortableBits {
    static constexpr const char *name = "portable";
    static constexpr std::uintptr_t align = 1;

    // Reads up to and including the first NUL among the 64 bytes at a.
    template <bool Lines>
    static COLVANE_INLINE Block load(std::uintptr_t a, char sep) {
        const char *p = reinterpret_cast<const char *>(a);
        Block b{0, 0, 0, 0};
        for (unsigned i = 0; i < block_size; ++i) {
            const std::uint64_t bit = std::uint64_t{1} << i;
            const char c = p[i];
            if (c == '\0') {
                b.nul = bit;
                break;
            }
            if (c == sep) b.sep |= bit;
            if (c == '"') b.quote |= bit;
            if (Lines && (c == '\r' || c == '\n')) b.eol |= bit;
        }
        return b;
    }

    static COLVANE_INLINE std::uint64_t stops(const char *p) {
        std::uint64_t m = 0;
        for (unsigned i = 0; i < block_size; ++i)
            if (p[i] == '"' || p[i] == '\n') m |= std::uint64_t{1} << i;
        return m;
    }
};

namespace portable {
inline constexpr Features needs = 0;
// portable.cpp: the kit's row of the table.
extern const Kit kit;
} // namespace portable

} // namespace colvane
