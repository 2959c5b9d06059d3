// Records and arguments at the edges: a 64 MiB record of a million fields,
// field numbers, positions, lengths and decimals at the 32-bit limits, and
// (label "huge") records longer than the largest 32-bit length or count.
#include "colvane.h"
#include "rows.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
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

TEST(Limits, MillionFieldsIn64MiB) {
    const std::string s = million_fields();
    ASSERT_EQ(s.size(), record_size);
    const char *r = s.c_str();
    std::unique_ptr<char[]> out(new char[s.size() + 1]);

    EXPECT_EQ(CSV_count(r), million);
    EXPECT_EQ(TAB_count(r), 1);
    for (int n : {1, 2, million / 2, million - 1}) {
        SCOPED_TRACE(n);
        ASSERT_EQ(CSV_sget(r, out.get(), n), ST_OK);
        EXPECT_EQ(out.get(), field_text(n));
        EXPECT_EQ(CSV_len(r, n), static_cast<int>(field_text(n).size()));
    }
    const int last_len = static_cast<int>(s.size() - s.rfind("\",") - 5);
    EXPECT_EQ(CSV_len(r, million), last_len);
    int i = 0;
    EXPECT_EQ(CSV_iget(r, &i, million), ST_OK);
    EXPECT_EQ(i, 12345);
    double d = 0;
    EXPECT_EQ(CSV_dget(r, &d, million), ST_OK);
    EXPECT_EQ(d, 12345.5);
    float f = 0;
    EXPECT_EQ(CSV_fget(r, &f, million), ST_OK);
    EXPECT_EQ(f, 12345.5f);
    EXPECT_EQ(CSV_sget(r, out.get(), million + 1), ST_OK);
    EXPECT_STREQ(out.get(), "");
    EXPECT_EQ(CSV_sget(r, out.get(), million + 2), ST_NOFIELD);
    EXPECT_EQ(CSV_iget(r, &i, million + 2), ST_NOFIELD);

    // The same number by its position, the field ending on the last byte.
    const int size = static_cast<int>(s.size());
    EXPECT_EQ(FL_iget(r, &i, size - 9, 9), ST_OK);
    EXPECT_EQ(i, 12345);
    EXPECT_EQ(FL_dget(r, &d, size - 9, 8, 2), ST_OK);
    EXPECT_EQ(d, 123.455);
    EXPECT_EQ(FL_sget(r, out.get(), size, 1), ST_OK);
    EXPECT_STREQ(out.get(), "");
    EXPECT_EQ(FL_sget(r, out.get(), size, 2), ST_NODATA);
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
// single power of ten.
TEST(Limits, DecimalsUpToTheFieldLength) {
    const std::string ones(300, '1');
    double d = 0;
    EXPECT_EQ(FL_dget(ones.c_str(), &d, 1, 300, 300), ST_OK);
    EXPECT_NEAR(d, 1.0 / 9, 1e-16);
    const std::string tiny = std::string(399, '0') + "5";
    EXPECT_EQ(FL_dget(tiny.c_str(), &d, 1, 400, 310), ST_OK);
    EXPECT_NEAR(d / 5e-310, 1.0, 1e-9);
    EXPECT_EQ(FL_dget(tiny.c_str(), &d, 1, 400, 400), ST_OK);
    EXPECT_EQ(d, 0.0);
    EXPECT_FALSE(std::signbit(d));
    float f = 7;
    EXPECT_EQ(FL_fget(tiny.c_str(), &f, 1, 400, 400), ST_OK);
    EXPECT_EQ(f, 0.0f);
    EXPECT_EQ(FL_dget(tiny.c_str(), &d, 1, 400, 401), ST_BADARG);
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
    EXPECT_EQ(CSV_len(r, 2), INT_MAX - 3) << "the longest field that fits";
    EXPECT_EQ(CSV_len(r, 3), 8);
    EXPECT_EQ(CSV_len(r, 4), 2);
    EXPECT_EQ(CSV_len(r, 6), ST_NOFIELD);
    EXPECT_EQ(TAB_len(r, 1), ST_TOOLONG) << "the whole line is longer than INT_MAX";
    int i = 0;
    EXPECT_EQ(CSV_iget(r, &i, 3), ST_OK);
    EXPECT_EQ(i, 12345678);
    EXPECT_EQ(CSV_iget(r, &i, 4), ST_OK);
    EXPECT_EQ(i, 42);
    EXPECT_EQ(TAB_iget(r, &i, 1), ST_NOTNUM);
    EXPECT_EQ(i, 0);

    // Fixed positions up to INT_MAX, fields ending past 2^31.
    char small[32];
    EXPECT_EQ(FL_sget(r, small, INT_MAX, 12), ST_OK);
    EXPECT_STREQ(small, ",12345678,42");
    EXPECT_EQ(FL_sget(r, small, INT_MAX, 13), ST_OK) << "the LF is dropped";
    EXPECT_STREQ(small, ",12345678,42");
    EXPECT_EQ(FL_sget(r, small, INT_MAX, 14), ST_NODATA);
    EXPECT_EQ(FL_sget(r, small, INT_MAX, INT_MAX), ST_NODATA);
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
