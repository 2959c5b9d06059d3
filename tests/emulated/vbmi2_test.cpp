// SPDX-License-Identifier: MIT
// The emulated build's stand-ins for the VBMI2 byte compressions and the
// byte-masked load and store, called by the names the kit uses, against a straightforward reference
// and, where the processor has VBMI2, against the instructions themselves.
#include <gtest/gtest.h>
#include <immintrin.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// 64 bytes in, and what each compression makes of them: the register result
// and the bytes stored into a buffer of 80 that held 0xEE; then the masked
// load of the bytes, and their masked store into such a buffer.
struct Result {
    unsigned char reg[64];
    unsigned char stored[80];
    unsigned char loaded[64];
    unsigned char masked[80];
};

// Compiled before SIMDe's aliases are defined: these are the instructions.
__attribute__((target("avx512f,avx512bw,avx512vbmi2"))) void
by_instructions(const unsigned char *in, std::uint64_t k, Result *r) {
    const __m512i a = _mm512_loadu_si512(in);
    _mm512_storeu_si512(r->reg, _mm512_maskz_compress_epi8(k, a));
    _mm512_mask_compressstoreu_epi8(r->stored, k, a);
    _mm512_storeu_si512(r->loaded, _mm512_maskz_loadu_epi8(k, in));
    _mm512_mask_storeu_epi8(r->masked, k, a);
}

} // namespace

#define SIMDE_ENABLE_NATIVE_ALIASES
#include <simde/x86/avx512.h>

#include "emulated/vbmi2.h"

namespace {

void by_stand_ins(const unsigned char *in, std::uint64_t k, Result *r) {
    const __m512i a = _mm512_loadu_si512(in);
    _mm512_storeu_si512(r->reg, _mm512_maskz_compress_epi8(k, a));
    _mm512_mask_compressstoreu_epi8(r->stored, k, a);
    _mm512_storeu_si512(r->loaded, _mm512_maskz_loadu_epi8(k, in));
    _mm512_mask_storeu_epi8(r->masked, k, a);
}

// Byte j of the result is the byte at the j-th set bit of k; past the set
// bits, the register holds zeros and the buffer what it held. The masked load
// and store keep byte i where bit i is set; elsewhere the load gives zero and
// the store leaves the buffer as it was.
Result reference(const unsigned char *in, std::uint64_t k) {
    Result r;
    std::memset(r.reg, 0, sizeof r.reg);
    std::memset(r.stored, 0xEE, sizeof r.stored);
    std::memset(r.masked, 0xEE, sizeof r.masked);
    for (unsigned i = 0; i < 64; ++i) {
        r.loaded[i] = k >> i & 1 ? in[i] : 0;
        if (k >> i & 1) r.masked[i] = in[i];
    }
    for (int j = 0; j < std::popcount(k); ++j) {
        std::uint64_t rest = k;
        for (int skip = 0; skip < j; ++skip) rest &= rest - 1;
        const auto at = static_cast<std::size_t>(std::countr_zero(rest));
        r.reg[j] = r.stored[j] = in[at];
    }
    return r;
}

Result run(void (*f)(const unsigned char *, std::uint64_t, Result *), const unsigned char *in,
           std::uint64_t k) {
    Result r;
    std::memset(r.reg, 0x77, sizeof r.reg);
    std::memset(r.stored, 0xEE, sizeof r.stored);
    std::memset(r.loaded, 0x77, sizeof r.loaded);
    std::memset(r.masked, 0xEE, sizeof r.masked);
    f(in, k, &r);
    return r;
}

std::string hex(const unsigned char *p, std::size_t n) {
    std::string s;
    char b[4];
    for (std::size_t i = 0; i < n; ++i) {
        std::snprintf(b, sizeof b, "%02x", p[i]);
        s += b;
    }
    return s;
}

// The masks at the edges, then random ones of every density.
std::vector<std::uint64_t> masks() {
    std::vector<std::uint64_t> m = {0,
                                    ~std::uint64_t{0},
                                    1,
                                    std::uint64_t{1} << 63,
                                    0x8000000000000001,
                                    0x5555555555555555,
                                    0xAAAAAAAAAAAAAAAA,
                                    0x00000000FFFFFFFF,
                                    0xFFFFFFFF00000000,
                                    0x0123456789ABCDEF};
    std::mt19937_64 rng(3);
    for (int i = 0; i < 3000; ++i) {
        std::uint64_t k = rng();
        for (int d = i % 4; d > 0; --d) k &= i % 8 < 4 ? rng() : ~rng();
        m.push_back(k);
    }
    return m;
}

void expect_same(const Result &got, const Result &want, std::uint64_t k) {
    char row[32];
    std::snprintf(row, sizeof row, "k=%016llx", static_cast<unsigned long long>(k));
    EXPECT_EQ(hex(got.reg, 64), hex(want.reg, 64)) << row << " maskz_compress";
    EXPECT_EQ(hex(got.stored, 80), hex(want.stored, 80)) << row << " mask_compressstoreu";
    EXPECT_EQ(hex(got.loaded, 64), hex(want.loaded, 64)) << row << " maskz_loadu";
    EXPECT_EQ(hex(got.masked, 80), hex(want.masked, 80)) << row << " mask_storeu";
}

TEST(Vbmi2StandIns, AgreeWithTheReference) {
    std::mt19937 rng(9);
    unsigned char in[64];
    for (std::uint64_t k : masks()) {
        for (unsigned char &c : in) c = static_cast<unsigned char>(rng());
        expect_same(run(by_stand_ins, in, k), reference(in, k), k);
        if (testing::Test::HasFailure()) return;
    }
}

TEST(Vbmi2StandIns, AgreeWithTheInstructions) {
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("avx512vbmi2")) GTEST_SKIP() << "this processor has no VBMI2";
    std::mt19937 rng(10);
    unsigned char in[64];
    for (std::uint64_t k : masks()) {
        for (unsigned char &c : in) c = static_cast<unsigned char>(rng());
        expect_same(run(by_stand_ins, in, k), run(by_instructions, in, k), k);
        if (testing::Test::HasFailure()) return;
    }
}

} // namespace
