// SPDX-License-Identifier: MIT
// The emulated build only: byte-by-byte stand-ins for the AVX-512 byte
// operations that SIMDe does not implement: the VBMI2 byte compressions (the
// bytes of a whose bits are set in k, in order, packed at the low end), the
// AVX-512BW byte-masked load and store, which touch only the bytes whose bits
// are set, as the instructions do, the AVX-512BW byte test for zero and byte
// alignment, and the AVX-512F dword alignment. Where SIMDe has them (as
// the aliases this build asks for), its own are used.
#pragma once

#include <simde/x86/avx512.h>

#include <cstddef>
#include <cstdint>

namespace colvane::emulated {

// The rest of the result is zero.
inline simde__m512i maskz_compress_epi8(std::uint64_t k, simde__m512i a) {
    unsigned char in[64], out[64] = {};
    simde_mm512_storeu_si512(in, a);
    std::size_t n = 0;
    for (unsigned i = 0; i < 64; ++i)
        if (k >> i & 1) out[n++] = in[i];
    return simde_mm512_loadu_si512(out);
}

// Writes the popcount of k bytes from base on, and no other byte.
inline void mask_compressstoreu_epi8(void *base, std::uint64_t k, simde__m512i a) {
    unsigned char in[64];
    simde_mm512_storeu_si512(in, a);
    auto *out = static_cast<unsigned char *>(base);
    for (unsigned i = 0; i < 64; ++i)
        if (k >> i & 1) *out++ = in[i];
}

// Reads only the bytes whose bits are set in k; the rest of the result is
// zero.
inline simde__m512i maskz_loadu_epi8(std::uint64_t k, const void *base) {
    unsigned char out[64] = {};
    const auto *in = static_cast<const unsigned char *>(base);
    for (unsigned i = 0; i < 64; ++i)
        if (k >> i & 1) out[i] = in[i];
    return simde_mm512_loadu_si512(out);
}

// Writes only the bytes whose bits are set in k.
inline void mask_storeu_epi8(void *base, std::uint64_t k, simde__m512i a) {
    unsigned char in[64];
    simde_mm512_storeu_si512(in, a);
    auto *out = static_cast<unsigned char *>(base);
    for (unsigned i = 0; i < 64; ++i)
        if (k >> i & 1) out[i] = in[i];
}

// Bit i set where byte i of a AND b is zero.
inline std::uint64_t testn_epi8_mask(simde__m512i a, simde__m512i b) {
    unsigned char x[64], y[64];
    simde_mm512_storeu_si512(x, a);
    simde_mm512_storeu_si512(y, b);
    std::uint64_t m = 0;
    for (unsigned i = 0; i < 64; ++i)
        if (!(x[i] & y[i])) m |= std::uint64_t{1} << i;
    return m;
}

// In each 16-byte lane, the lane of a above that of b, moved down by n bytes:
// its low 16 (zero past the two).
inline simde__m512i alignr_epi8(simde__m512i a, simde__m512i b, int n) {
    unsigned char hi[64], lo[64], out[64];
    simde_mm512_storeu_si512(hi, a);
    simde_mm512_storeu_si512(lo, b);
    for (unsigned lane = 0; lane < 64; lane += 16)
        for (unsigned i = 0; i < 16; ++i) {
            const unsigned j = i + static_cast<unsigned>(n);
            out[lane + i] = j < 16 ? lo[lane + j] : j < 32 ? hi[lane + j - 16] : 0;
        }
    return simde_mm512_loadu_si512(out);
}

// The 32 dwords of a above those of b, moved down by n (mod 16) dwords: the
// low 16, each zero where its bit in k is clear.
inline simde__m512i maskz_alignr_epi32(std::uint16_t k, simde__m512i a, simde__m512i b, int n) {
    std::uint32_t hi[16], lo[16], out[16];
    simde_mm512_storeu_si512(hi, a);
    simde_mm512_storeu_si512(lo, b);
    for (unsigned i = 0; i < 16; ++i) {
        const unsigned j = i + (static_cast<unsigned>(n) & 15);
        out[i] = k >> i & 1 ? (j < 16 ? lo[j] : hi[j - 16]) : 0;
    }
    return simde_mm512_loadu_si512(out);
}

} // namespace colvane::emulated

#if !defined(_mm512_maskz_compress_epi8)
#define _mm512_maskz_compress_epi8(k, a) colvane::emulated::maskz_compress_epi8(k, a)
#endif
#if !defined(_mm512_mask_compressstoreu_epi8)
#define _mm512_mask_compressstoreu_epi8(base, k, a)                                                \
    colvane::emulated::mask_compressstoreu_epi8(base, k, a)
#endif
#if !defined(_mm512_maskz_loadu_epi8)
#define _mm512_maskz_loadu_epi8(k, base) colvane::emulated::maskz_loadu_epi8(k, base)
#endif
#if !defined(_mm512_testn_epi8_mask)
#define _mm512_testn_epi8_mask(a, b) colvane::emulated::testn_epi8_mask(a, b)
#endif
#if !defined(_mm512_mask_storeu_epi8)
#define _mm512_mask_storeu_epi8(base, k, a) colvane::emulated::mask_storeu_epi8(base, k, a)
#endif
#if !defined(_mm512_alignr_epi8)
#define _mm512_alignr_epi8(a, b, n) colvane::emulated::alignr_epi8(a, b, n)
#endif
#if !defined(_mm512_maskz_alignr_epi32)
#define _mm512_maskz_alignr_epi32(k, a, b, n) colvane::emulated::maskz_alignr_epi32(k, a, b, n)
#endif
