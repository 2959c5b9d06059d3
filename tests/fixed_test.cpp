#include "internal.h"
#include "rows.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

struct TextRow {
    const char *rec;
    int pos, len;
    const char *want;
    int st;
};

TEST(Fixed, TextByPositionAndLength) {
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
    const IntRow rows[] = {
        {"  42xx", 1, 4, 42, ST_OK}, {"1,2,3", 1, 5, 123, ST_OK}, {"12\r\n", 1, 3, 0, ST_NOTNUM},
        {"12\r\n", 1, 2, 12, ST_OK}, {"0042", 3, 2, 42, ST_OK},   {"-0042", 1, 5, -42, ST_OK},
        {"x42", 1, 3, 0, ST_NOTNUM}, {",,", 1, 2, 0, ST_NODATA},  {"\"\"", 1, 2, 0, ST_NODATA},
        {"12", 2, 2, 0, ST_NODATA},  {"12", 0, 2, 0, ST_BADARG},  {"4294967297", 1, 10, 1, ST_OK},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(shown(r.rec) + " at " + std::to_string(r.pos) + " len " +
                     std::to_string(r.len));
        int i = 99, l = 99;
        EXPECT_EQ(FL_iget(r.rec, &i, r.pos, r.len), r.st);
        EXPECT_EQ(i, r.want);
        EXPECT_EQ(FL_lget(r.rec, &l, r.pos, r.len), r.st);
        EXPECT_EQ(l, r.want);
    }
}

struct RealRow {
    const char *rec;
    int pos, len, decimals;
    double want;
    int st;
};

TEST(Fixed, RealsWithImpliedDecimals) {
    const RealRow rows[] = {
        {"0123", 2, 3, 2, 1.23, ST_OK},
        {"-125", 1, 4, 2, -1.25, ST_OK},
        {"123", 1, 3, 3, 0.123, ST_OK},
        {"123", 1, 3, 0, 123.0, ST_OK},
        {"123", 1, 3, 4, 0.0, ST_BADARG},
        {"123", 1, 3, -1, 0.0, ST_BADARG},
        {"123", 1, 3, INT_MIN, 0.0, ST_BADARG},
        {"123", 1, 3, INT_MAX, 0.0, ST_BADARG},
        {"123", 2, 3, 4, 0.0, ST_NODATA}, // the field is found before decimals are checked
        {"1x3", 1, 3, 1, 0.0, ST_NOTNUM},
        {"12.5", 1, 4, 1, 1.25, ST_OK}, // a full stop in the text is scaled too
        {"1,234", 1, 5, 2, 12.34, ST_OK},
        {"   ", 1, 3, 1, 0.0, ST_OK},
        {"-0", 1, 2, 1, -0.0, ST_OK},
        {"x", 0, 1, 9, 0.0, ST_BADARG},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(shown(r.rec) + " at " + std::to_string(r.pos) + " len " +
                     std::to_string(r.len) + " decimals " + std::to_string(r.decimals));
        double d = 99;
        EXPECT_EQ(FL_dget(r.rec, &d, r.pos, r.len, r.decimals), r.st);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(d), std::bit_cast<std::uint64_t>(r.want)) << d;
        float f = 99;
        EXPECT_EQ(FL_fget(r.rec, &f, r.pos, r.len, r.decimals), r.st);
        if (r.st != ST_OK) {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(f), 0u);
        }
    }
    float f = 0;
    EXPECT_EQ(FL_fget("0123", &f, 2, 3, 2), ST_OK);
    EXPECT_EQ(f, 1.23f);
    EXPECT_EQ(FL_fget("-125", &f, 1, 4, 2), ST_OK);
    EXPECT_EQ(f, -1.25f);
}

TEST(Fixed, SinglePrecisionRoundsBeforeItDivides) {
    // 16777217 is not a float: it becomes 16777216 before the division.
    float f = 0;
    EXPECT_EQ(FL_fget("16777217", &f, 1, 8, 1), ST_OK);
    EXPECT_EQ(f, static_cast<float>(16777216.0 / 10.0));
    double d = 0;
    EXPECT_EQ(FL_dget("16777217", &d, 1, 8, 1), ST_OK);
    EXPECT_EQ(d, 1677721.7);
    EXPECT_EQ(FL_fget("1e40", &f, 1, 4, 0), ST_OK);
    EXPECT_EQ(f, std::numeric_limits<float>::infinity());
}

TEST(Fixed, LongFieldsScaleByLargePowersOfTen) {
    // A 400-byte field of 1e308 and padding, scaled by up to 400 decimals.
    std::string rec = "1e308" + std::string(395, ' ');
    double d = 0;
    EXPECT_EQ(FL_dget(rec.c_str(), &d, 1, 400, 308), ST_OK);
    EXPECT_EQ(d, 1.0);
    EXPECT_EQ(FL_dget(rec.c_str(), &d, 1, 400, 309), ST_OK);
    EXPECT_DOUBLE_EQ(d, 0.1);
    EXPECT_EQ(FL_dget(rec.c_str(), &d, 1, 400, 400), ST_OK);
    EXPECT_DOUBLE_EQ(d, 1e-92);
    std::string big = "1e999" + std::string(395, ' ');
    EXPECT_EQ(FL_dget(big.c_str(), &d, 1, 400, 400), ST_OK);
    EXPECT_EQ(d, std::numeric_limits<double>::infinity());
}

} // namespace
