// SPDX-License-Identifier: MIT
// Fixed-position fields as text and as numbers. Input: 32-bit position,
// length and decimals, then the record.
#include "fuzz_input.h"

#include <cmath>
#include <cstdint>
#include <string_view>

using namespace fuzz;

namespace {

// The powers of ten a double holds exactly.
constexpr double exact_pow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// This is the last index of exact_pow10; 10^23 has no exact double.
constexpr int exact_max = 22;

void check(const Input &in, int pos, int len, int dec) {
    const char *r = in.rec.get();
    TextOut out(in.size);
    const int text_st = FL_sget(r, out.p.get(), pos, len);
    const std::string_view text = out.text();
    // The sum is taken in 64 bits: pos and len both 2147483647 end at 4294967293 without wrapping.
    // Negative arguments give a meaningless end, but the next statement rejects them before
    // looking at it.
    const std::uint64_t end = std::uint64_t(std::uint32_t(pos)) + std::uint32_t(len) - 1;
    // A field must lie wholly inside the record: pos 3 with len 4 ends at 6, so a record of 5
    // bytes expects ST_NODATA.
    const int want_text = pos < 1 || len < 1              ? ST_BADARG
                          : in.size == 0 || end > in.size ? ST_NODATA
                                                          : ST_OK;
    FUZZ_CHECK(text_st == want_text);
    FUZZ_CHECK(text_st == ST_OK || text.empty());
    if (text_st == ST_OK) {
        FUZZ_CHECK(text.size() <= static_cast<std::size_t>(len));
        const std::string_view span(r + pos - 1, static_cast<std::size_t>(len));
        // The text must equal the raw bytes only when they hold no quote or LF; otherwise just its
        // length is checked.
        if (span.find_first_of("\"\n") == std::string_view::npos) FUZZ_CHECK(text == span);
    }

    const int want_int = number_status(text_st, text);
    // 77 is neither 0 nor a likely result, so a getter that fails without writing its output is
    // caught.
    int i = 77, li = 77;
    FUZZ_CHECK(FL_iget(r, &i, pos, len) == want_int);
    FUZZ_CHECK(FL_lget(r, &li, pos, len) == want_int && li == i);
    FUZZ_CHECK(want_int == ST_OK || i == 0);

    // The decimals count only once the text was read, and before its characters are judged: with
    // len 3, dec 3 is accepted and 4 expects ST_BADARG.
    const int want_real = text_st != ST_OK       ? text_st
                          : dec < 0 || dec > len ? ST_BADARG
                                                 : number_status(text);
    float f = 77;
    double d = 77;
    FUZZ_CHECK(FL_fget(r, &f, pos, len, dec) == want_real);
    FUZZ_CHECK(FL_dget(r, &d, pos, len, dec) == want_real);
    if (want_real != ST_OK) {
        // Comparing bits rather than values also rejects a negative zero.
        FUZZ_CHECK(bits(f) == bits(0.0f) && bits(d) == bits(0.0));
        return;
    }
    FUZZ_CHECK(!std::isnan(d) && !std::isnan(f));
    // Scaling: the single-precision value is rounded before and after the
    // division, the double is divided once.
    float f0 = 0;
    double d0 = 0;
    // Reading with 0 decimals gives the unscaled values, and must succeed because the same text
    // has just been accepted with dec.
    FUZZ_CHECK(FL_fget(r, &f0, pos, len, 0) == ST_OK);
    FUZZ_CHECK(FL_dget(r, &d0, pos, len, 0) == ST_OK);
    FUZZ_CHECK(bits(f0) == bits(static_cast<float>(d0)));
    if (dec <= exact_max) {
        // An ST_OK status means dec is at least 0, so the index is in range. The float is divided
        // as a double and then narrowed.
        FUZZ_CHECK(bits(f) == bits(static_cast<float>(f0 / exact_pow10[dec])));
        FUZZ_CHECK(bits(d) == bits(d0 / exact_pow10[dec]));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const Input in(data, size, 3);
    const int pos = in.args[0], len = in.args[1], dec = in.args[2];
    check(in, pos, len, dec);
    // The same arguments folded into the record's range, where fields exist.
    const int p = fold(pos, 0, in.size + 2), n = fold(len, 0, in.size + 2);
    // With n of 4 the decimals run from -1 to 5, one step beyond the accepted range on either
    // side.
    check(in, p, n, fold(dec, -1, static_cast<std::size_t>(n) + 3));
    return 0;
}
