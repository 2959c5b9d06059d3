// SPDX-License-Identifier: MIT
// The AVX-512 kits: one 64-byte compare a block straight into a mask register,
// plain fields copied by masked moves, and long fields unquoted block by
// block as the walk goes on. Chosen at run time where the processor has
// AVX-512BW besides what the AVX2 kit needs; the second kit, where it also
// has VBMI2, copies quoted fields by compressing each block's bytes that
// stay, which the first does by blends and masked stores.
#pragma once

#include "kits/avx2.h"

// The emulated build (COLVANE_EMULATE_AVX512, for the tests only; see
// docs/development.md) compiles this kit's AVX-512 intrinsics as SIMDe's
// portable code, with the AVX2 kit's target and bit operations, so that the
// kits run, under their own names, wherever the AVX2 kit runs. The rest of
// the library sees only these names, each also with _VBMI2 for the second kit:
//   COLVANE_AVX512        the target of the kit's routines
//   COLVANE_AVX512_NAME   the kit's name
//   COLVANE_AVX512_NEEDS  what the processor must have besides the AVX2 kit's
//                         needs
#if defined(COLVANE_EMULATED_AVX512)
#define SIMDE_ENABLE_NATIVE_ALIASES
#include <simde/x86/avx512.h>
// What SIMDe lacks, byte by byte: test-only stand-ins, in library/emulated/.
#include "emulated/vbmi2.h"
#define COLVANE_AVX512 COLVANE_AVX2
#define COLVANE_AVX512_VBMI2 COLVANE_AVX2
#define COLVANE_AVX512_NAME "AVX-512 (emulated)"
#define COLVANE_AVX512_VBMI2_NAME "AVX-512 VBMI2 (emulated)"
#define COLVANE_AVX512_NEEDS 0
#define COLVANE_AVX512_VBMI2_NEEDS 0
#else
#define COLVANE_AVX512 __attribute__((target("avx512f,avx512bw,avx2,popcnt,pclmul,bmi,bmi2")))
#define COLVANE_AVX512_VBMI2                                                                       \
    __attribute__((target("avx512f,avx512bw,avx512vbmi2,avx2,popcnt,pclmul,bmi,bmi2")))
#define COLVANE_AVX512_NAME "AVX-512"
#define COLVANE_AVX512_VBMI2_NAME "AVX-512 VBMI2"
#define COLVANE_AVX512_NEEDS feature::avx512bw
#define COLVANE_AVX512_VBMI2_NEEDS feature::avx512vbmi2
#endif

namespace colvane {

struct Avx512 : X86Bits {
    static constexpr const char *name = COLVANE_AVX512_NAME;
    static constexpr std::uintptr_t align = 64;
    // The count cuts only the NUL's block (walk.h's count_cut_last): each
    // block's masks move to the general registers one by one, the slowest
    // step of a block here, and a cut in every block took one move more.
    static constexpr bool count_cuts_last_block = true;
    // The span walk's first block from the record's first byte (walk.h):
    // bench/e2e_sum's dget of the third field of each line that fgets leaves
    // in a buffer 32 bytes into its block took 1.76 times the fgets floor,
    // now 1.65, as in a buffer on a boundary.
    static constexpr bool first_block_at_record = true;

    // A compare's mask, moved to a general register at once. Left in a mask
    // register, the walks' masking of it would be folded into the compares,
    // which would then wait for it: each block's compares one after another.
    static COLVANE_AVX512 inline std::uint64_t eq(__m512i v, char c) {
        return general(_mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(c)));
    }
    static COLVANE_AVX512 inline std::uint64_t general(std::uint64_t m) {
#if defined(__x86_64__)
        __asm__("" : "+r"(m));
#endif
        return m;
    }

    // The 64 bytes of the block at a. Reads past the NUL: see blocks.h. The
    // block is aligned, or (first_block_at_record) the 64 bytes from a
    // record's first byte that the walk has found to lie in that byte's
    // page, which the NUL's page is too when they hold it.
    static COLVANE_AVX512 COLVANE_BLOCK_LOAD __m512i bytes(std::uintptr_t a) {
        return _mm512_loadu_si512(reinterpret_cast<const void *>(a));
    }

    // line_ends (blocks.h) in each 16-byte lane, for one byte shuffle.
    static COLVANE_AVX512 inline __m512i line_end_table() {
        std::uint32_t t[4];
        std::memcpy(t, line_ends, sizeof t);
        return _mm512_set4_epi32(static_cast<int>(t[3]), static_cast<int>(t[2]),
                                 static_cast<int>(t[1]), static_cast<int>(t[0]));
    }
    // For lines, the ends (NUL, CR, LF) are found by one lookup of line_ends
    // (blocks.h) and one compare. Without lines (the count and the length),
    // the masks are left in mask registers, so that a cut at the record's
    // start is folded into the compares (masked compares).
    template <bool Lines>
    static COLVANE_AVX512 inline Block load(std::uintptr_t a, char sep) {
        const __m512i v = bytes(a);
        if (!Lines)
            return Block{_mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(sep)),
                         _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('"')), 0,
                         _mm512_testn_epi8_mask(v, v)};
        const __m512i ends = line_end_table();
        return Block{eq(v, sep), eq(v, '"'),
                     general(_mm512_cmpeq_epi8_mask(_mm512_shuffle_epi8(ends, v), v)), 0};
    }

    static COLVANE_AVX512 inline std::uint64_t stops(const char *p) {
        const __m512i v = _mm512_loadu_si512(p);
        return eq(v, '"') | eq(v, '\n');
    }

    // The n >= 1 bytes at p, all of the record, copied to dst: whole blocks,
    // then one masked load and store, which touch no byte past the n. A load
    // waits for a masked store that it overlaps to be written to the cache,
    // where a plain store would hand it its bytes at once (AMD's Zen 4 takes
    // about 15 cycles more): the first byte, which a caller reads first, is
    // stored again by a plain store.
    static COLVANE_AVX512 inline void copy_plain(const char *p, std::size_t n, char *dst) {
        std::size_t i = 0;
        for (; n - i > block_size; i += block_size)
            _mm512_storeu_si512(dst + i, _mm512_loadu_si512(p + i));
        const std::uint64_t m = ~std::uint64_t{0} >> (block_size - (n - i));
        _mm512_mask_storeu_epi8(dst + i, m, _mm512_maskz_loadu_epi8(m, p + i));
        dst[0] = p[0];
    }

    // The bytes of the block at a, which the walk has just loaded, whose bits
    // are set in keep, packed together and stored at dst: only they, so that
    // nothing is written past them. Returns their count. There is no byte
    // compress without VBMI2; but a block of a field drops few bytes between
    // its first kept byte and its last (one of each doubled quote), so the
    // block is stored from its first kept byte on, each byte taken from as
    // many bytes further on as were dropped before it: for up to two, two
    // blends of the block with itself one and two bytes on, and one masked
    // store; for more, which is rare, run by run.
    static COLVANE_AVX512 inline std::size_t store_block_kept(std::uintptr_t a, std::uint64_t keep,
                                                              char *dst) {
        // The bits above the first kept one that are not kept: the first,
        // second and third of them are the lowest bits of gaps, second and
        // third. A mask's lowest set bit b gives 0 - b, the bits from it on.
        const std::uint64_t from_first = 0 - (keep & (0 - keep));
        const std::uint64_t gaps = ~keep & from_first;
        const std::uint64_t second = gaps & (gaps - 1), third = second & (second - 1);
        if (keep & (0 - (third & (0 - third)))) [[unlikely]]
            return store_runs(a, keep, dst);
        const __m512i v = bytes(a);
        // v's 16-byte lanes, each one lane down (the top lane zero), so that
        // byte i of the alignments below is byte i + 1 or i + 2 of v.
        const __m512i up = _mm512_maskz_alignr_epi32(0x0FFF, v, v, 4);
        __m512i o = _mm512_mask_mov_epi8(v, 0 - (gaps & (0 - gaps)), _mm512_alignr_epi8(up, v, 1));
        o = _mm512_mask_mov_epi8(o, (0 - (second & (0 - second))) >> 1,
                                 _mm512_alignr_epi8(up, v, 2));
        // Byte i of o, from the first kept byte on, is stored at
        // dst + i - first: that address may lie before dst, so it is made as
        // an integer; the mask touches only the n bytes from dst on.
        const auto first = static_cast<unsigned>(std::countr_zero(keep));
        const auto n = static_cast<unsigned>(popcount(keep));
        _mm512_mask_storeu_epi8(
            reinterpret_cast<void *>(reinterpret_cast<std::uintptr_t>(dst) - first),
            below(first + n) & from_first, o);
        return n;
    }
    // The same, run by run of kept bytes: one masked load and store each,
    // which touch only the run's bytes (the record's, so the load stays
    // before the NUL).
    static COLVANE_AVX512 inline std::size_t store_runs(std::uintptr_t a, std::uint64_t keep,
                                                        char *dst) {
        const auto *p = reinterpret_cast<const char *>(a);
        std::size_t w = 0;
        for (std::uint64_t rest = keep; rest;) {
            const auto from = static_cast<unsigned>(std::countr_zero(rest));
            const auto to = static_cast<unsigned>(std::countr_zero(~keep & ~below(from)));
            const std::uint64_t run = below(to - from);
            _mm512_mask_storeu_epi8(dst + w, run, _mm512_maskz_loadu_epi8(run, p + from));
            w += to - from;
            rest &= ~below(to);
        }
        return w;
    }
    // Whether the block at a holds no separator, quote, CR, LF or NUL. Its
    // bytes past a NUL cannot change the answer: a block that holds the NUL
    // gives false.
    static COLVANE_AVX512 inline bool plain_block(std::uintptr_t a, char sep) {
        const __m512i v = bytes(a);
        const __m512i ends = line_end_table();
        return !(_mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(sep)) |
                 _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('"')) |
                 _mm512_cmpeq_epi8_mask(_mm512_shuffle_epi8(ends, v), v));
    }
    // The blocks from a on that hold no quote, CR, LF or NUL, and, unless
    // they are within quotes (inside all ones), no separator, each stored
    // whole at dst on, up to the first that holds one; returns the bytes of
    // those stored. A loop of its own (stores_plain_runs), with the masks
    // left in mask registers and the fewest compares: a separator within
    // quotes is text; outside them, a separator among the bytes up to 13,
    // as the tab is, is found with the line ends by one compare (a block
    // with another such byte is left to the walk, which then stores it).
    // Against the loop of plain_block and the walk's next block, which
    // looked for the separator in every block, and took its masks to the
    // general registers, the quoted field of 3.7 KB took 0.90 of the time,
    // not 1.06, of a walk that compresses bytes (VBMI2), and 16 fields of
    // 2.2 KB with doubled quotes at random 0.95, not 1.01. Taken by the
    // kit's walk of field 1 alone (avx512.cpp), whose constant says so.
    static constexpr bool stores_plain_runs = false;
    static COLVANE_AVX512 inline std::size_t store_plain_blocks(std::uintptr_t a, char sep,
                                                                std::uint64_t inside, char *dst) {
        const __m512i quotes = _mm512_set1_epi8('"'), low = _mm512_set1_epi8(13);
        std::size_t n = 0;
        if (inside) {
            const __m512i ends = line_end_table();
            for (;; n += block_size) {
                const __m512i v = bytes(a + n);
                if (_mm512_cmpeq_epi8_mask(v, quotes) |
                    _mm512_cmpeq_epi8_mask(_mm512_shuffle_epi8(ends, v), v))
                    return n;
                _mm512_storeu_si512(dst + n, v);
            }
        }
        if (static_cast<unsigned char>(sep) <= 13) {
            for (;; n += block_size) {
                const __m512i v = bytes(a + n);
                if (_mm512_cmpeq_epi8_mask(v, quotes) | _mm512_cmple_epu8_mask(v, low)) return n;
                _mm512_storeu_si512(dst + n, v);
            }
        }
        const __m512i seps = _mm512_set1_epi8(sep);
        for (;; n += block_size) {
            const __m512i v = bytes(a + n);
            if (_mm512_cmpeq_epi8_mask(v, seps) | _mm512_cmpeq_epi8_mask(v, quotes) |
                _mm512_cmple_epu8_mask(v, low))
                return n;
            _mm512_storeu_si512(dst + n, v);
        }
    }
    // The whole block at a, stored at dst.
    static COLVANE_AVX512 inline void store_block(std::uintptr_t a, char *dst) {
        _mm512_storeu_si512(dst, bytes(a));
    }
};

struct Avx512Vbmi2 : Avx512 {
    static constexpr const char *name = COLVANE_AVX512_VBMI2_NAME;

    // The text of the n >= 1 bytes at p under the rules of unquote.h,
    // written to dst when Write; returns its length. The last block is loaded
    // masked, so that no byte past the n is read; each block's bytes that
    // stay are compressed together, and exactly those are stored, so that
    // nothing is written past the text.
    template <bool Write>
    static COLVANE_AVX512_VBMI2 inline std::size_t unquote(const char *p, std::size_t n,
                                                           char *dst) {
        std::size_t w = 0;
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < n; i += block_size) {
            const std::size_t left = n - i;
            const bool last = left <= block_size;
            const std::uint64_t m =
                last ? ~std::uint64_t{0} >> (block_size - left) : ~std::uint64_t{0};
            const __m512i v = last ? _mm512_maskz_loadu_epi8(m, p + i) : _mm512_loadu_si512(p + i);
            const std::uint64_t q = eq(v, '"') & m, gone = (eq(v, '\n') | eq(v, '\0')) & m;
            // A whole block with nothing to drop, the usual one of a long
            // field, is its own text: one plain store. The branch is the only
            // one here; long fields keep it predicted, and it passes such
            // blocks for less than the steps below cost.
            if (!last && !(q | gone)) {
                if (Write) _mm512_storeu_si512(dst + w, v);
                w += block_size;
                carry = 0;
                continue;
            }
            // The span's first and last bytes are never interior: a quote
            // there is dropped and escapes nothing.
            const std::uint64_t ends =
                std::uint64_t{i == 0} | ((m ^ m >> 1) & (0 - std::uint64_t{last}));
            const std::uint64_t drop = dropped_quotes(q & ~ends, carry) | (q & ends) | gone;
            const std::uint64_t keep = m & ~drop;
            w += Write ? store_kept(v, keep, dst + w) : static_cast<std::size_t>(popcount(keep));
        }
        return w;
    }

    // The bytes of v whose bits are set in keep, compressed together and
    // stored at dst: only they, so that nothing is written past them. Returns
    // their count.
    static COLVANE_AVX512_VBMI2 inline std::size_t store_kept(__m512i v, std::uint64_t keep,
                                                              char *dst) {
        const auto k = static_cast<unsigned>(popcount(keep));
        _mm512_mask_storeu_epi8(dst, below(k), _mm512_maskz_compress_epi8(keep, v));
        return k;
    }
    // The same of the block at a, which the walk has just loaded.
    static COLVANE_AVX512_VBMI2 inline std::size_t store_block_kept(std::uintptr_t a,
                                                                    std::uint64_t keep, char *dst) {
        return store_kept(bytes(a), keep, dst);
    }
};

namespace avx512 {
inline constexpr Features needs = x86::avx2_needs | COLVANE_AVX512_NEEDS;
// avx512.cpp: the kit's row of the table.
extern const Kit kit;
} // namespace avx512

namespace avx512_vbmi2 {
inline constexpr Features needs = avx512::needs | COLVANE_AVX512_VBMI2_NEEDS;
// avx512_vbmi2.cpp: the kit's row of the table.
extern const Kit kit;
} // namespace avx512_vbmi2

} // namespace colvane
