// SPDX-License-Identifier: MIT
#include "internal.h"
#include "rows.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// Runs the fixed-position getters over tables of records and checks both the status and the output
// of each call. A row gives a record, the place and length of a field in it, and the expected
// result. Each test loops over its own table, and a trace naming the row goes with any mismatch,
// so one bad row does not hide the rest. Outputs start with junk, because a failing call must
// still write an empty text or a zero.
struct TextRow {
    const char *rec;
    // Positions count bytes from 1, so 2 and 3 on ABCDEF give BCD. The field must lie wholly
    // within the record: ABC at 3 for 2 gives ST_NODATA, not a shortened C.
    int pos, len;
    const char *want;
    int st;
};

TEST(Fixed, TextByPositionAndLength) {
    // A pos or len below 1 is ST_BADARG even on an empty record. The INT_MAX rows need an end
    // check that survives pos plus len passing the int range.
    const TextRow rows[] = {
        {"ABCDEF", 2, 3, "BCD", ST_OK},
        {"ABC", 3, 1, "C", ST_OK},
        {"ABC", 1, 3, "ABC", ST_OK},
        {"ABC", 3, 2, "", ST_NODATA},
        {"ABC", 4, 1, "", ST_NODATA},
        {"ABC", 0, 1, "", ST_BADARG},
        {"ABC", 1, 0, "", ST_BADARG},
        {"ABC", -1, 2, "", ST_BADARG},
        {"ABC", INT_MIN, INT_MIN, "", ST_BADARG},
        {"ABC", INT_MAX, INT_MAX, "", ST_NODATA},
        {"ABC", 1, INT_MAX, "", ST_NODATA},
        {"ABC", INT_MAX, 1, "", ST_NODATA},
        {"", 1, 1, "", ST_NODATA},
        {"", 0, 1, "", ST_BADARG},
        {"ABC\n", 4, 1, "", ST_OK},
        {"AB\nC", 1, 4, "ABC", ST_OK},
        {"\"AB\"CD", 1, 4, "AB", ST_OK},
        {"A\"\"B", 1, 4, "A\"B", ST_OK},
        {"A\"xB", 1, 4, "AxB", ST_OK},
        {"12\r\n", 1, 3, "12\r", ST_OK},
        {" a,b\t", 1, 5, " a,b\t", ST_OK},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(shown(r.rec) + " at " + std::to_string(r.pos) + " len " +
                     std::to_string(r.len));
        // No terminator is present beforehand, so the getter must write one on failure too, or the
        // string comparison would run off the buffer.
        std::vector<char> out(std::strlen(r.rec) + 1, 'X');
        EXPECT_EQ(FL_sget(r.rec, out.data(), r.pos, r.len), r.st);
        EXPECT_STREQ(out.data(), r.want);
    }
}

struct IntRow {
    const char *rec;
    int pos, len;
    int want;
    int st;
};

TEST(Fixed, Integers) {
    // Commas are dropped, so 1,2,3 reads as 123, and a field of commas alone is ST_NODATA. A CR
    // inside the field makes it ST_NOTNUM. 4294967297 is 2^32 + 1 and keeps only its low 32 bits,
    // giving 1.
    const IntRow rows[] = {
        {"  42xx", 1, 4, 42, ST_OK},
        {"1,2,3", 1, 5, 123, ST_OK},
        {"12\r\n", 1, 3, 0, ST_NOTNUM},
        {"12\r\n", 1, 2, 12, ST_OK},
        {"0042", 3, 2, 42, ST_OK},
        {"-0042", 1, 5, -42, ST_OK},
        {"x42", 1, 3, 0, ST_NOTNUM},
        {",,", 1, 2, 0, ST_NODATA},
        {"\"\"", 1, 2, 0, ST_NODATA},
        {"12", 2, 2, 0, ST_NODATA},
        {"12", 0, 2, 0, ST_BADARG},
        {"4294967297", 1, 10, 1, ST_OK},
        // The number ends with the field, whatever follows it; quotes and LFs
        // in the field are dropped as the text getter drops them.
        {"12345", 1, 3, 123, ST_OK},
        {"1\n2", 1, 3, 12, ST_OK},
        {"\"1\n2\"", 1, 5, 12, ST_OK},
        {"12\n", 1, 3, 12, ST_OK},
        {"\"-7\"", 1, 4, -7, ST_OK},
        {"\"12\"34", 1, 4, 12, ST_OK},
        {"1\"\"2", 1, 4, 0, ST_NOTNUM},
        {"1\"2", 1, 3, 12, ST_OK},
        {"\"1x\"", 1, 4, 0, ST_NOTNUM},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(shown(r.rec) + " at " + std::to_string(r.pos) + " len " +
                     std::to_string(r.len));
        // No row expects 99, so an output left unwritten shows up.
        int i = 99, l = 99;
        EXPECT_EQ(FL_iget(r.rec, &i, r.pos, r.len), r.st);
        EXPECT_EQ(i, r.want);
        EXPECT_EQ(FL_lget(r.rec, &l, r.pos, r.len), r.st);
        EXPECT_EQ(l, r.want);
    }
}

// fwant is the single-precision result: the text is rounded to a float and
// then divided.
struct RealRow {
    const char *rec;
    // The decimals may run from 0 to len inclusive: 123 with 3 gives 0.123, with 4 ST_BADARG.
    int pos, len, decimals;
    double want;
    float fwant;
    int st;
};

TEST(Fixed, RealsWithImpliedDecimals) {
    const RealRow rows[] = {
        {"0123", 2, 3, 2, 1.23, 1.23f, ST_OK},
        {"-125", 1, 4, 2, -1.25, -1.25f, ST_OK},
        {"123", 1, 3, 3, 0.123, 0.123f, ST_OK},
        {"123", 1, 3, 0, 123.0, 123.0f, ST_OK},
        {"123", 1, 3, 4, 0.0, 0.0f, ST_BADARG},
        {"123", 1, 3, -1, 0.0, 0.0f, ST_BADARG},
        {"123", 1, 3, INT_MIN, 0.0, 0.0f, ST_BADARG},
        {"123", 1, 3, INT_MAX, 0.0, 0.0f, ST_BADARG},
        {"123", 2, 3, 4, 0.0, 0.0f, ST_NODATA}, // the field is found before decimals are checked
        {"1x3", 1, 3, 1, 0.0, 0.0f, ST_NOTNUM},
        {"12.5", 1, 4, 1, 1.25, 1.25f, ST_OK}, // a full stop in the text is scaled too
        {"1,234", 1, 5, 2, 12.34, 12.34f, ST_OK},
        {"   ", 1, 3, 1, 0.0, 0.0f, ST_OK},
        {"-0", 1, 2, 1, -0.0, -0.0f, ST_OK},
        {"x", 0, 1, 9, 0.0, 0.0f, ST_BADARG},
        // 16777217 is not a float: it becomes 16777216 before the division.
        {"16777217", 1, 8, 1, 1677721.7, static_cast<float>(16777216.0 / 10.0), ST_OK},
        {"1e40", 1, 4, 0, 1e40, std::numeric_limits<float>::infinity(), ST_OK},
        // The number ends with the field: an exponent cut off is no exponent.
        {"1.5e3", 1, 4, 0, 1.5, 1.5f, ST_OK},
        {"1,5e3x", 1, 5, 0, 15000.0, 15000.0f, ST_OK},
        {"\"2.5\"9", 1, 5, 1, 0.25, 0.25f, ST_OK},
        {"2.5\n", 1, 4, 0, 2.5, 2.5f, ST_OK},
        {"2.\n5", 1, 4, 1, 0.25, 0.25f, ST_OK},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(shown(r.rec) + " at " + std::to_string(r.pos) + " len " +
                     std::to_string(r.len) + " decimals " + std::to_string(r.decimals));
        double d = 99;
        EXPECT_EQ(FL_dget(r.rec, &d, r.pos, r.len, r.decimals), r.st);
        // An ordinary comparison would take 0.0 for the -0.0 that the "-0" row expects.
        EXPECT_TRUE(same_bits(r.want, d));
        float f = 99;
        EXPECT_EQ(FL_fget(r.rec, &f, r.pos, r.len, r.decimals), r.st);
        EXPECT_TRUE(same_bits(r.fwant, f));
    }
}

// A 400-byte field of 1e308 and padding, scaled by up to 400 decimals. Where
// the scale is not a power of two the quotient is compared to 4 ulps.
struct LongRow {
    const char *text;
    int decimals;
    double want;
    bool exact;
};

TEST(Fixed, LongFieldsScaleByLargePowersOfTen) {
    // 10^309 and 10^400 are beyond the largest double, about 1.8e308, so dividing by one such
    // power would give 0 instead of 0.1 or 1e-92. 1e999 is infinite before scaling and stays so.
    const LongRow rows[] = {
        {"1e308", 308, 1.0, true},
        {"1e308", 309, 0.1, false},
        {"1e308", 400, 1e-92, false},
        {"1e999", 400, std::numeric_limits<double>::infinity(), true},
    };
    for (const auto &r : rows) {
        // Five characters and 395 spaces make 400 bytes; without the padding, decimals of 308
        // would exceed the length and be refused.
        const std::string rec = r.text + std::string(395, ' ');
        SCOPED_TRACE(shown(r.text) + " padded to 400 bytes, decimals " +
                     std::to_string(r.decimals));
        double d = 0;
        EXPECT_EQ(FL_dget(rec.c_str(), &d, 1, 400, r.decimals), ST_OK);
        if (r.exact) {
            EXPECT_EQ(d, r.want);
        } else {
            EXPECT_DOUBLE_EQ(d, r.want);
        }
    }
}

} // namespace
