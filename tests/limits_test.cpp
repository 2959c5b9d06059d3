// SPDX-License-Identifier: MIT
// Records and arguments at the edges: a 64 MiB record of a million fields,
// field numbers, positions, lengths and decimals at the 32-bit limits, and
// (label "huge") records longer than the largest 32-bit length or count.
#include "colvane.h"
#include "rows.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace {

// A million quoted fields, each holding a comma that must not split it; the
// last field is a quoted number padded with spaces to make the record exactly
// 64 MiB.
constexpr int million = 1'000'000;
constexpr std::size_t record_size = std::size_t{64} << 20;

std::string field_text(int i) { return std::to_string(i) + ",p" + std::string(55, 'q'); }

std::string million_fields() {
    std::string r;
    r.reserve(record_size + 1);
    for (int i = 1; i < million; ++i) r += "\"" + field_text(i) + "\",";
    const std::string number = "12,345.5\"\n";
    r += "\"" + std::string(record_size - r.size() - number.size() - 1, ' ') + number;
    return r;
}

// Field n, or with n 0 the field at pos and len, as text: on a failure the
// text is empty. CSV_len gives the length of field n, or the status.
struct TextRow {
    int n, pos, len;
    std::string want;
    int st;
};

// Field n, or with n 0 the field at pos and len with decimals, as numbers.
struct NumberRow {
    int n, pos, len, decimals;
    int want;
    double dwant;
    float fwant;
    int st;
};

TEST(Limits, MillionFieldsIn64MiB) {
    const std::string s = million_fields();
    ASSERT_EQ(s.size(), record_size);
    const char *r = s.c_str();
    std::unique_ptr<char[]> out(new char[s.size() + 1]);

    EXPECT_EQ(CSV_count(r), million);
    EXPECT_EQ(TAB_count(r), 1);
    // The last field: padding and the number, without its quotes and the LF.
    const std::size_t last_start = s.rfind("\",") + 3;
    const std::string last = s.substr(last_start, s.size() - 2 - last_start);
    const int size = static_cast<int>(s.size());
    const TextRow texts[] = {
        {1, 0, 0, field_text(1), ST_OK},
        {2, 0, 0, field_text(2), ST_OK},
        {million / 2, 0, 0, field_text(million / 2), ST_OK},
        {million - 1, 0, 0, field_text(million - 1), ST_OK},
        {million, 0, 0, last, ST_OK},
        {million + 1, 0, 0, "", ST_OK},
        {million + 2, 0, 0, "", ST_NOFIELD},
        {0, size, 1, "", ST_OK}, // the LF alone
        {0, size, 2, "", ST_NODATA},
    };
    for (const auto &row : texts) {
        SCOPED_TRACE((row.n ? "field " + std::to_string(row.n)
                            : "at " + std::to_string(row.pos) + " len " + std::to_string(row.len)) +
                     ": " + shown(row.want.substr(0, 20)));
        if (row.n) {
            ASSERT_EQ(CSV_sget(r, out.get(), row.n), row.st);
            EXPECT_EQ(CSV_len(r, row.n),
                      row.st == ST_OK ? static_cast<int>(row.want.size()) : row.st);
        } else {
            ASSERT_EQ(FL_sget(r, out.get(), row.pos, row.len), row.st);
        }
        EXPECT_EQ(out.get(), row.want);
    }

    // The same number by its position too, the field ending on the last byte.
    const NumberRow numbers[] = {
        {million, 0, 0, 0, 12345, 12345.5, 12345.5f, ST_OK},
        {million + 2, 0, 0, 0, 0, 0.0, 0.0f, ST_NOFIELD},
        {0, size - 9, 9, 0, 12345, 12345.5, 12345.5f, ST_OK}, // with the closing quote
        {0, size - 9, 8, 2, 12345, 123.455, 123.455f, ST_OK},
    };
    for (const auto &row : numbers) {
        SCOPED_TRACE(row.n ? "field " + std::to_string(row.n)
                           : "at " + std::to_string(row.pos) + " len " + std::to_string(row.len) +
                                 " decimals " + std::to_string(row.decimals));
        int i = 7;
        double d = 7;
        float f = 7;
        if (row.n) {
            EXPECT_EQ(CSV_iget(r, &i, row.n), row.st);
            EXPECT_EQ(CSV_dget(r, &d, row.n), row.st);
            EXPECT_EQ(CSV_fget(r, &f, row.n), row.st);
        } else {
            EXPECT_EQ(FL_iget(r, &i, row.pos, row.len), row.st);
            EXPECT_EQ(FL_dget(r, &d, row.pos, row.len, row.decimals), row.st);
            EXPECT_EQ(FL_fget(r, &f, row.pos, row.len, row.decimals), row.st);
        }
        EXPECT_EQ(i, row.want);
        EXPECT_EQ(d, row.dwant);
        EXPECT_EQ(f, row.fwant);
    }

    // The whole record by position: too long to show in a failure message.
    EXPECT_EQ(FL_sget(r, out.get(), 1, size), ST_OK);
    EXPECT_EQ(std::strlen(out.get()), s.size() - 1 - 2 * million)
        << "every quote and the LF dropped";
}

// Arguments at the limits of 32 bits on small records: never a false success,
// never an index that wraps.
TEST(Limits, ArgumentsAtThe32BitLimits) {
    struct Row {
        const char *what;
        int st;
        int (*call)(char *out); // returns 99 when a numeric output is not 0
        bool text = false;      // writes the text output, which must end empty
    } rows[] = {
        {"CSV_sget n INT_MAX", ST_NOFIELD, [](char *o) { return CSV_sget("a,b", o, INT_MAX); },
         true},
        {"TAB_sget n INT_MIN", ST_BADARG, [](char *o) { return TAB_sget("a\tb", o, INT_MIN); },
         true},
        {"CSV_len n INT_MAX", ST_NOFIELD, [](char *) { return CSV_len("a,b", INT_MAX); }},
        {"CSV_len n INT_MIN", ST_BADARG, [](char *) { return CSV_len("a,b", INT_MIN); }},
        {"CSV_iget n INT_MAX", ST_NOFIELD,
         [](char *) {
             int v = 7;
             int st = CSV_iget("1,2", &v, INT_MAX);
             return v == 0 ? st : 99;
         }},
        {"TAB_dget n INT_MIN", ST_BADARG,
         [](char *) {
             double v = 7;
             int st = TAB_dget("1\t2", &v, INT_MIN);
             return v == 0 ? st : 99;
         }},
        {"FL_sget pos INT_MAX len INT_MAX", ST_NODATA,
         [](char *o) { return FL_sget("ABC", o, INT_MAX, INT_MAX); }, true},
        {"FL_sget pos 1 len INT_MAX", ST_NODATA,
         [](char *o) { return FL_sget("ABC", o, 1, INT_MAX); }, true},
        {"FL_sget pos INT_MAX len 1", ST_NODATA,
         [](char *o) { return FL_sget("ABC", o, INT_MAX, 1); }, true},
        {"FL_sget pos 3 len INT_MAX", ST_NODATA,
         [](char *o) { return FL_sget("ABC", o, 3, INT_MAX); }, true},
        {"FL_sget pos INT_MIN", ST_BADARG, [](char *o) { return FL_sget("ABC", o, INT_MIN, 1); },
         true},
        {"FL_sget len INT_MIN", ST_BADARG, [](char *o) { return FL_sget("ABC", o, 1, INT_MIN); },
         true},
        {"FL_iget pos INT_MAX len INT_MAX", ST_NODATA,
         [](char *) {
             int v = 7;
             int st = FL_iget("123", &v, INT_MAX, INT_MAX);
             return v == 0 ? st : 99;
         }},
        {"FL_dget decimals INT_MAX", ST_BADARG,
         [](char *) {
             double v = 7;
             int st = FL_dget("123", &v, 1, 3, INT_MAX);
             return v == 0 ? st : 99;
         }},
        {"FL_fget decimals INT_MIN", ST_BADARG,
         [](char *) {
             float v = 7;
             int st = FL_fget("123", &v, 1, 3, INT_MIN);
             return v == 0 ? st : 99;
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        char out[8] = "junk";
        EXPECT_EQ(row.call(out), row.st);
        if (row.text) {
            EXPECT_STREQ(out, "");
        }
    }
}

// Implied decimals as large as a long field allows, beyond the range of any
// single power of ten. tol 0 asks for the very bits of want.
struct DecimalsRow {
    const std::string *rec;
    int decimals;
    double want, tol;
    float fwant;
    int st;
};

TEST(Limits, DecimalsUpToTheFieldLength) {
    const std::string ones(300, '1');
    const std::string tiny = std::string(399, '0') + "5";
    const DecimalsRow rows[] = {
        // The text alone is beyond the float range, and the quotient stays infinite.
        {&ones, 300, 1.0 / 9, 1e-16, std::numeric_limits<float>::infinity(), ST_OK},
        {&tiny, 310, 5e-310, 5e-310 * 1e-9, 0.0f, ST_OK}, // to 1 part in 10^9
        {&tiny, 400, 0.0, 0, 0.0f, ST_OK},                // below the smallest double: zero, not -0
        {&tiny, 401, 0.0, 0, 0.0f, ST_BADARG},
    };
    for (const auto &row : rows) {
        const int len = static_cast<int>(row.rec->size());
        SCOPED_TRACE(shown(row.rec->substr(0, 8)) + "... len " + std::to_string(len) +
                     " decimals " + std::to_string(row.decimals));
        double d = 7;
        EXPECT_EQ(FL_dget(row.rec->c_str(), &d, 1, len, row.decimals), row.st);
        if (row.tol > 0) {
            EXPECT_NEAR(d, row.want, row.tol);
        } else {
            EXPECT_TRUE(same_bits(row.want, d));
        }
        float f = 7;
        EXPECT_EQ(FL_fget(row.rec->c_str(), &f, 1, len, row.decimals), row.st);
        EXPECT_TRUE(same_bits(row.fwant, f));
    }
}

// Records longer than INT_MAX bytes: lengths and counts that do not fit the
// 32-bit result are ST_TOOLONG, and every index past 2^31 is still exact.
// These need about 4.5 GB of memory and some seconds; ctest runs them under
// the label "huge".
constexpr std::size_t two_g = std::size_t{1} << 31;

// Such records need 64-bit pointers: with 32-bit ones the library's indices
// end at 2^31 - 1, as the header says.
constexpr bool wide_pointers = sizeof(void *) >= 8;

struct Buffer {
    std::unique_ptr<char[]> p;
    explicit Buffer(std::size_t n) : p(new (std::nothrow) char[n]) {}
};

TEST(Huge, FieldsPastTwoGigabytes) {
    if (!wide_pointers) GTEST_SKIP() << "32-bit pointers: no record can be this long";
    // 1,xxx...x,12345678,42\n with the comma before 12345678 at byte INT_MAX
    // (1-based), so that a fixed position can still reach it.
    const std::size_t xs = two_g - 4;
    const std::string tail = ",12345678,42\n";
    const std::size_t size = 2 + xs + tail.size();
    Buffer rec(size + 1);
    if (!rec.p) GTEST_SKIP() << "NOT ENOUGH MEMORY for a record of " << size << " bytes";
    char *r = rec.p.get();
    std::memcpy(r, "1,", 2);
    std::memset(r + 2, 'x', xs);
    std::memcpy(r + 2 + xs, tail.c_str(), tail.size() + 1);
    ASSERT_EQ(r[INT_MAX - 1], ',');

    EXPECT_EQ(CSV_count(r), 4);
    EXPECT_EQ(TAB_count(r), 1);
    // Lengths and integers of the delimited fields: sep ',' calls the CSV_
    // exports, '\t' the TAB_ ones. A length row gives CSV_len or TAB_len.
    const struct {
        const char *what;
        char sep;
        int n, len, want, st;
    } fields[] = {
        {"the longest field that fits", ',', 2, INT_MAX - 3, 0, ST_NOTNUM},
        {"", ',', 3, 8, 12345678, ST_OK},
        {"", ',', 4, 2, 42, ST_OK},
        {"", ',', 6, ST_NOFIELD, 0, ST_NOFIELD},
        {"the whole line is longer than INT_MAX", '\t', 1, ST_TOOLONG, 0, ST_NOTNUM},
    };
    for (const auto &row : fields) {
        SCOPED_TRACE(std::string(row.sep == '\t' ? "TAB" : "CSV") + " field " +
                     std::to_string(row.n) + " " + row.what);
        const bool tab = row.sep == '\t';
        EXPECT_EQ((tab ? TAB_len : CSV_len)(r, row.n), row.len);
        int i = 7;
        EXPECT_EQ((tab ? TAB_iget : CSV_iget)(r, &i, row.n), row.st);
        EXPECT_EQ(i, row.want);
    }

    // Fixed positions up to INT_MAX, fields ending past 2^31.
    const struct {
        const char *what;
        int len;
        const char *want;
        int st;
    } texts[] = {
        {"", 12, ",12345678,42", ST_OK},
        {"the LF is dropped", 13, ",12345678,42", ST_OK},
        {"", 14, "", ST_NODATA},
        {"", INT_MAX, "", ST_NODATA},
    };
    for (const auto &row : texts) {
        SCOPED_TRACE("at INT_MAX len " + std::to_string(row.len) + ": " + shown(row.want) + " " +
                     row.what);
        char small[32] = "junk";
        EXPECT_EQ(FL_sget(r, small, INT_MAX, row.len), row.st);
        EXPECT_STREQ(small, row.want);
    }
    int i = 0;
    EXPECT_EQ(FL_iget(r, &i, INT_MAX, 9), ST_OK);
    EXPECT_EQ(i, 12345678);
    double d = 0;
    EXPECT_EQ(FL_dget(r, &d, INT_MAX, 9, 2), ST_OK);
    EXPECT_EQ(d, 123456.78);

    // Text longer than INT_MAX bytes, copied whole.
    Buffer out(size + 1);
    if (!out.p) GTEST_SKIP() << "NOT ENOUGH MEMORY for an output of " << size << " bytes";
    EXPECT_EQ(TAB_sget(r, out.p.get(), 1), ST_OK);
    EXPECT_EQ(std::strlen(out.p.get()), size - 1);
    EXPECT_STREQ(out.p.get() + size - tail.size(), ",12345678,42");
    EXPECT_EQ(CSV_sget(r, out.p.get(), 2), ST_OK);
    EXPECT_EQ(std::strlen(out.p.get()), xs);
}

TEST(Huge, MoreFieldsThanInt) {
    if (!wide_pointers) GTEST_SKIP() << "32-bit pointers: no record can be this long";
    // 2^31 commas: 2^31 + 1 fields, one more than a count can report.
    Buffer rec(two_g + 1);
    if (!rec.p) GTEST_SKIP() << "NOT ENOUGH MEMORY for a record of " << two_g << " bytes";
    char *r = rec.p.get();
    std::memset(r, ',', two_g);
    r[two_g] = '\0';
    EXPECT_EQ(CSV_count(r), ST_TOOLONG);
    EXPECT_EQ(TAB_count(r), 1);
    char small[8] = "junk";
    EXPECT_EQ(CSV_sget(r, small, INT_MAX), ST_OK) << "field INT_MAX lies between two commas";
    EXPECT_STREQ(small, "");
    EXPECT_EQ(CSV_len(r, INT_MAX), 0);
    int i = 7;
    EXPECT_EQ(TAB_iget(r, &i, 1), ST_NODATA) << "only commas";
    EXPECT_EQ(i, 0);
}

} // namespace
