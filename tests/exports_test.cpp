#include "colvane.h"
#include "rows.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

TEST(Exports, VersionAndLoadEntry) {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(CSV_version(), 93);
    EXPECT_EQ(COLVANE_CSV_VERSION, 93);
    int x = 0;
    for (unsigned long reason : {0ul, 1ul, 2ul, 3ul, 99ul, ~0ul}) {
        EXPECT_EQ(DllMain(nullptr, reason, nullptr), 1) << reason;
        EXPECT_EQ(DllMain(&x, reason, &x), 1) << reason;
    }
}

// Every getter of every layout, called the same way, so that one row covers all.
struct Results {
    int st[6];  // CSV_sget, TAB_sget, CSV_iget, TAB_iget, CSV_lget, TAB_lget
    int rst[4]; // CSV_fget, TAB_fget, CSV_dget, TAB_dget
    std::string text[2];
    int ints[4];
    float floats[2];
    double doubles[2];
};

Results all_getters(const char *rec, int n) {
    Results r{};
    char csv[64], tsv[64];
    r.st[0] = CSV_sget(rec, csv, n);
    r.st[1] = TAB_sget(rec, tsv, n);
    r.text[0] = csv;
    r.text[1] = tsv;
    int *ints = r.ints;
    ints[0] = ints[1] = ints[2] = ints[3] = 77;
    r.st[2] = CSV_iget(rec, &ints[0], n);
    r.st[3] = TAB_iget(rec, &ints[1], n);
    r.st[4] = CSV_lget(rec, &ints[2], n);
    r.st[5] = TAB_lget(rec, &ints[3], n);
    r.floats[0] = r.floats[1] = 77;
    r.doubles[0] = r.doubles[1] = 77;
    r.rst[0] = CSV_fget(rec, &r.floats[0], n);
    r.rst[1] = TAB_fget(rec, &r.floats[1], n);
    r.rst[2] = CSV_dget(rec, &r.doubles[0], n);
    r.rst[3] = TAB_dget(rec, &r.doubles[1], n);
    return r;
}

TEST(Exports, FailuresLeaveEmptyTextAndZero) {
    struct Row {
        const char *rec;
        int n;
        int st;
    } rows[] = {
        {"1,2\t3", 0, ST_BADARG}, {"1,2\t3", -7, ST_BADARG}, {"1,2\t3", INT_MIN, ST_BADARG},
        {"", 1, ST_NODATA},       {"1,2\t3", 4, ST_NOFIELD}, {"1,2\t3", INT_MAX, ST_NOFIELD},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(shown(row.rec) + " field " + std::to_string(row.n));
        Results r = all_getters(row.rec, row.n);
        for (int st : r.st) EXPECT_EQ(st, row.st);
        for (int st : r.rst) EXPECT_EQ(st, row.st);
        for (auto &t : r.text) EXPECT_EQ(t, "");
        for (int i : r.ints) EXPECT_EQ(i, 0);
        for (float f : r.floats) EXPECT_EQ(f, 0.0f);
        for (double d : r.doubles) EXPECT_EQ(d, 0.0);
        EXPECT_EQ(CSV_len(row.rec, row.n), row.st);
        EXPECT_EQ(TAB_len(row.rec, row.n), row.st);
    }
}

TEST(Exports, NullPointersAreBadArgumentsAndNothingIsWrittenThroughThem) {
    char text[8] = "junk";
    int i = 5;
    float f = 5;
    double d = 5;
    EXPECT_EQ(CSV_sget(nullptr, text, 1), ST_BADARG);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(CSV_sget("a", nullptr, 1), ST_BADARG);
    EXPECT_EQ(TAB_sget(nullptr, nullptr, 1), ST_BADARG);
    EXPECT_EQ(CSV_len(nullptr, 1), ST_BADARG);
    EXPECT_EQ(TAB_len(nullptr, 1), ST_BADARG);
    EXPECT_EQ(CSV_count(nullptr), ST_BADARG);
    EXPECT_EQ(TAB_count(nullptr), ST_BADARG);
    EXPECT_EQ(CSV_iget(nullptr, &i, 1), ST_BADARG);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(TAB_iget("1", nullptr, 1), ST_BADARG);
    EXPECT_EQ(CSV_lget("1", nullptr, 1), ST_BADARG);
    f = 5;
    EXPECT_EQ(TAB_fget(nullptr, &f, 1), ST_BADARG);
    EXPECT_EQ(f, 0.0f);
    EXPECT_EQ(CSV_fget("1", nullptr, 1), ST_BADARG);
    EXPECT_EQ(CSV_dget(nullptr, &d, 1), ST_BADARG);
    EXPECT_EQ(d, 0.0);
    EXPECT_EQ(TAB_dget("1", nullptr, 1), ST_BADARG);
    std::strcpy(text, "junk");
    EXPECT_EQ(FL_sget(nullptr, text, 1, 1), ST_BADARG);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(FL_sget("a", nullptr, 1, 1), ST_BADARG);
    i = 5;
    EXPECT_EQ(FL_iget(nullptr, &i, 1, 1), ST_BADARG);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(FL_lget("1", nullptr, 1, 1), ST_BADARG);
    f = 5;
    EXPECT_EQ(FL_fget(nullptr, &f, 1, 1, 0), ST_BADARG);
    EXPECT_EQ(f, 0.0f);
    EXPECT_EQ(FL_fget("1", nullptr, 1, 1, 0), ST_BADARG);
    d = 5;
    EXPECT_EQ(FL_dget(nullptr, &d, 1, 1, 0), ST_BADARG);
    EXPECT_EQ(d, 0.0);
    EXPECT_EQ(FL_dget("1", nullptr, 1, 1, 0), ST_BADARG);
}

TEST(Exports, LgetIsIget) {
    const char *recs[] = {"1,2", "\"1,234\"\t-9", "2147483648,4294967297", "x,1e3", ",,"};
    for (const char *rec : recs) {
        for (int n = -1; n <= 4; ++n) {
            SCOPED_TRACE(shown(rec) + " field " + std::to_string(n));
            int a = 1, b = 2;
            EXPECT_EQ(CSV_iget(rec, &a, n), CSV_lget(rec, &b, n));
            EXPECT_EQ(a, b);
            EXPECT_EQ(TAB_iget(rec, &a, n), TAB_lget(rec, &b, n));
            EXPECT_EQ(a, b);
            EXPECT_EQ(FL_iget(rec, &a, 1, n), FL_lget(rec, &b, 1, n));
            EXPECT_EQ(a, b);
        }
    }
}

} // namespace
