// SPDX-License-Identifier: MIT
// What every block kit provides, and the one exception to reading only the
// record's bytes.
//
// A kit reads a record in blocks of K::width bytes (64, or 32 for the AVX2 kit
// of 32-byte blocks) into bit masks, one bit per byte: bit i of each mask
// stands for byte i of the block. The walks (walk.h) and the unquoting
// (unquote.h) are written once over these masks. A kit is a header of block
// operations (portable.h, sse2.h, avx2.h, avx2_32byte.h, avx512.h for two
// kits, neon.h for two, neon_arm32.h), each a struct of static functions, and
// one file a kit (portable.cpp, sse2.cpp, ...) that compiles the walks for it
// in a namespace of its own and gives its row of the table (internal.h's Kit).
// The struct has:
//
//   name                   the kit's name, as the tests and benchmarks print it
//   Mask, width            the type of its masks and their bits, which is the
//                          bytes of its blocks: uint64_t and 64 (block_size),
//                          or uint32_t and 32
//   align                  the alignment of its blocks: 1 (blocks start at the
//                          record) or their width (aligned blocks)
//   load<Lines>(a, sep)    the BlockOf<Mask> of the width bytes at a; for lines
//                          the NULs may stand in eol, with nul left 0
//   stops(p)               bit i set where p[i] is a quote or an LF, for 64
//                          bytes that all belong to the record
//   quotes(p)              (optional) the same for quotes alone
//   prefix_xor(x)          bit i is the XOR of bits 0..i of x
//   popcount(x)            the number of set bits
//   below(n)               bits 0..n - 1, for 0 <= n <= width
//   select(x, k)           the index of the k-th set bit (k from 0)
//
// PortableBits (portable_bits.h) gives the bit operations in plain C++, for a
// kit to take or replace. A kit may also have copy_plain, unquote,
// store_block_kept, plain_block and store_plain_blocks of its own (unquote.h
// says when they are used); and its row a routine of field 1 taken from the
// first block (unquote.h's first_sget), where that beats the request's byte
// loop (delimited.h). Beside the struct, the kit's header states what the kit
// needs of the processor (`needs`, processor.h).
#pragma once

#include "internal.h"

#include <cstddef>
#include <cstdint>

namespace colvane {

inline constexpr std::size_t block_size = 64;

// A block's masks, one bit a byte, of the kit's Mask type: 64 bits, or 32 for
// a kit of 32-byte blocks.
template <class Mask>
struct BlockOf {
    // The separator, a quote, a CR or LF (only when the walk asks for lines), a
    // NUL. A kit that loads past the record's NUL leaves whatever the bytes
    // there are in the masks; the walk clears those bits before it uses them.
    Mask sep, quote, eol, nul;
};
using Block = BlockOf<std::uint64_t>;

// Reading past the NUL. Finding the record's end in the same loads that find
// its separators means loading whole blocks before it is known where the record
// ends. An aligned 64-byte load never crosses a 64-byte boundary, so it never
// crosses a page boundary either: if it holds one byte of the record it lies in
// a page that the record's owner has mapped, and it cannot fault, as the
// vectorised strlen routines of C libraries rely on. That holds for every page
// size in use: 4 KiB on x86 and 32-bit ARM, and 4, 16 or 64 KiB on 64-bit ARM
// Linux, each a multiple of 64. The bytes of the block before the record's first byte and
// after its NUL belong to someone else; their bits are cleared before any
// decision depends on them, so they never change a result.
//
// Only the load routines marked COLVANE_BLOCK_LOAD do this, one in each SIMD
// kit. AddressSanitizer and ThreadSanitizer would report the bytes outside the
// record, so these routines are not instrumented (and, when a sanitizer is on,
// not inlined, which the compilers require of uninstrumented code). Valgrind's
// memcheck allows loads that are partly outside a heap block but reports a
// 16- or 32-byte part of a block that lies wholly outside it: the test suite's
// tests/valgrind.supp covers the walks that inline these loads, and memcheck
// still tracks the bytes read outside as undefined, which the walk never lets
// reach a branch.
//
// Unlike the portable and SSE2 kits' routines, which are always inline, the
// AVX and 32-bit NEON kits' routines (these loads among them) are plain inline
// functions with the target attribute of their instructions: each kit's file
// compiles its routines for the same instructions, flattened (COLVANE_FLATTEN
// below), which inlines them there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define COLVANE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define COLVANE_SANITIZED 1
#endif
#endif

// A kit's routines have its block operations inlined into them, compiled for
// its instructions.
#if defined(__GNUC__)
#define COLVANE_FLATTEN __attribute__((flatten))
#else
#define COLVANE_FLATTEN
#endif

#if defined(COLVANE_SANITIZED)
#define COLVANE_BLOCK_LOAD __attribute__((noinline, no_sanitize("address", "thread")))
#else
#define COLVANE_BLOCK_LOAD inline
#endif

// Bits 0..n-1 of a mask, for 0 <= n < its width.
template <class M = std::uint64_t>
COLVANE_INLINE M low_bits(unsigned n) {
    return static_cast<M>((M{1} << n) - 1);
}

// The line ends, found by one table lookup a byte: the SIMD kits look up each
// byte's low four bits in these 16 bytes and compare the result with the byte.
// Each end (NUL at 0, LF at 10, CR at 13) stands at its own index and gives
// itself back; every other entry is FF. A byte below 16 gives itself back only
// where it is an end; a byte of 16 to 127 gets 0, LF, CR or FF, none of which
// it is; a byte of 128 or more gets 0 (on NEON so does every byte of 16 or
// more). So the compare holds exactly for NUL, CR and LF.
alignas(16) inline constexpr unsigned char line_ends[16] = {
    0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, '\n', 0xFF, 0xFF, '\r', 0xFF, 0xFF};

} // namespace colvane
