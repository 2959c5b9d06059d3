// SPDX-License-Identifier: MIT
// The AVX-512 kit of 32-bit x86 code: the AVX2 32-byte kit's blocks and walks,
// with a field's text copied by masked moves of 32-byte registers
// (AVX-512VL) and the bit selection by PDEP, which every processor with
// AVX-512 runs at once. Chosen where the processor has AVX-512BW and
// AVX-512VL besides what the AVX2 kit needs. (The AVX-512 kits of 64-byte
// blocks, whose 64-bit masks 32-bit code moves through memory, run behind
// the AVX2 kits there.)
#pragma once

#include "kits/avx2_32byte.h"

#define COLVANE_AVX512_32BYTE                                                                      \
    __attribute__((target("avx512f,avx512bw,avx512vl,avx2,popcnt,pclmul,bmi,bmi2")))

namespace colvane {

struct Avx512_32Byte : Avx2_32Byte {
    static constexpr const char *name = "AVX-512 32-byte";

    // The n >= 1 bytes at p, all of the record, copied to dst: whole 32-byte
    // blocks, then one masked load and store, which touch no byte past the n.
    // No branch on n, unlike the AVX2 kits' moves of each size, which a
    // file's fields, long and short by turns, keep mispredicting: in the
    // 32-bit Linux build the varied records' every field 0.82 of the time,
    // field 10 0.86. The first byte is stored again by a plain store
    // (avx512.h says why).
    static COLVANE_AVX512_32BYTE inline void copy_plain(const char *p, std::size_t n, char *dst) {
        std::size_t i = 0;
        for (; n - i > width; i += width)
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst + i),
                                _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + i)));
        const std::uint32_t m = below(static_cast<unsigned>(n - i));
        _mm256_mask_storeu_epi8(dst + i, m, _mm256_maskz_loadu_epi8(m, p + i));
        dst[0] = p[0];
    }

    // The index of the k-th set bit of x (k from 0), by one PDEP, with no
    // loop whose count the fields of a file's lines keep changing (varied
    // field 10 0.96 of the loop's time, iget 0.97; the columns' lines, whose
    // counts repeat, 1.015). AMD's processors before Zen 3 run PDEP in
    // microcode, hence the AVX2 kits' loop; none of them has AVX-512.
    static COLVANE_AVX2 inline std::ptrdiff_t select(std::uint32_t x, std::ptrdiff_t k) {
        return static_cast<std::ptrdiff_t>(_tzcnt_u32(_pdep_u32(1u << k, x)));
    }
};

namespace avx512_32byte {
inline constexpr Features needs = x86::avx2_needs | feature::avx512bw | feature::avx512vl;
// avx512_32byte.cpp: the kit's row of the table.
extern const Kit kit;
} // namespace avx512_32byte

} // namespace colvane
