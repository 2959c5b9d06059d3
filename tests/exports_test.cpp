// SPDX-License-Identifier: MIT
#include "colvane.h"
#include "rows.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Calls the exported functions directly and pins down what they return at the edges: the version
// and load entry, bad or absent fields, null pointers, and iget against lget. The tests of
// failures work from tables of rows and check the output as well as the status, because callers
// may use the output without looking at the status. Numeric outputs therefore start from a nonzero
// value, so that a stale one shows.
TEST(Exports, VersionAndLoadEntry) {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(CSV_version(), 93);
    EXPECT_EQ(COLVANE_CSV_VERSION, 93);
    int x = 0;
    // 0 to 3 are the reasons Windows passes to a DLL entry point; the others check that an
    // unfamiliar reason also gives 1, with null and non-null pointers alike.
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
    // In the order of the last four entries of st: CSV_iget, TAB_iget, CSV_lget, TAB_lget.
    int ints[4];
    float floats[2];
    double doubles[2];
};

// Makes ten calls for one field number and keeps each status beside its output. The text buffers
// are copied whatever the status, so both sget calls must leave a terminated string even when they
// fail, and a field read here must fit in 64 bytes with its NUL.
Results all_getters(const char *rec, int n) {
    Results r{};
    char csv[64], tsv[64];
    r.st[0] = CSV_sget(rec, csv, n);
    r.st[1] = TAB_sget(rec, tsv, n);
    r.text[0] = csv;
    r.text[1] = tsv;
    int *ints = r.ints;
    // A 0 found afterwards must have been stored by the getter, since it cannot be the starting
    // value.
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

// The record 1,2 tab 3 has two fields under either separator: 1 and "2 tab 3" by comma, "1,2" and
// 3 by tab. One expected status thus serves both families. Field 4 is the first that gives
// ST_NOFIELD, as field 3, one past the count, still reads as an empty field.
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
        // The length calls have no output to clear; the negative status takes the place of the
        // length.
        EXPECT_EQ(CSV_len(row.rec, row.n), row.st);
        EXPECT_EQ(TAB_len(row.rec, row.n), row.st);
    }
}

// The outputs of one call, set to junk first. Cleared names the one that a
// call with a null record must empty or zero; a call with a null output gets
// none of them.
struct Outputs {
    char text[8] = "junk";
    int i = 5;
    float f = 5;
    double d = 5;
};

// Each name but none matches the member of Outputs that is checked after the call.
enum class Cleared { none, text, i, f, d };

TEST(Exports, NullPointersAreBadArgumentsAndNothingIsWrittenThroughThem) {
    struct Row {
        const char *what; // the export that call makes
        const char *rec;
        // The lambdas capture nothing, so they convert to this plain pointer; whatever a call
        // writes to has to come in through o.
        int (*call)(const char *rec, Outputs &o);
        Cleared cleared;
    } rows[] = {
        {"CSV_sget", nullptr, [](const char *r, Outputs &o) { return CSV_sget(r, o.text, 1); },
         Cleared::text},
        {"CSV_sget", "a", [](const char *r, Outputs &) { return CSV_sget(r, nullptr, 1); },
         Cleared::none},
        {"TAB_sget", nullptr, [](const char *r, Outputs &) { return TAB_sget(r, nullptr, 1); },
         Cleared::none},
        {"CSV_len", nullptr, [](const char *r, Outputs &) { return CSV_len(r, 1); }, Cleared::none},
        {"TAB_len", nullptr, [](const char *r, Outputs &) { return TAB_len(r, 1); }, Cleared::none},
        {"CSV_count", nullptr, [](const char *r, Outputs &) { return CSV_count(r); },
         Cleared::none},
        {"TAB_count", nullptr, [](const char *r, Outputs &) { return TAB_count(r); },
         Cleared::none},
        {"CSV_iget", nullptr, [](const char *r, Outputs &o) { return CSV_iget(r, &o.i, 1); },
         Cleared::i},
        {"TAB_iget", "1", [](const char *r, Outputs &) { return TAB_iget(r, nullptr, 1); },
         Cleared::none},
        {"CSV_lget", "1", [](const char *r, Outputs &) { return CSV_lget(r, nullptr, 1); },
         Cleared::none},
        {"TAB_fget", nullptr, [](const char *r, Outputs &o) { return TAB_fget(r, &o.f, 1); },
         Cleared::f},
        {"CSV_fget", "1", [](const char *r, Outputs &) { return CSV_fget(r, nullptr, 1); },
         Cleared::none},
        {"CSV_dget", nullptr, [](const char *r, Outputs &o) { return CSV_dget(r, &o.d, 1); },
         Cleared::d},
        {"TAB_dget", "1", [](const char *r, Outputs &) { return TAB_dget(r, nullptr, 1); },
         Cleared::none},
        {"FL_sget", nullptr, [](const char *r, Outputs &o) { return FL_sget(r, o.text, 1, 1); },
         Cleared::text},
        {"FL_sget", "a", [](const char *r, Outputs &) { return FL_sget(r, nullptr, 1, 1); },
         Cleared::none},
        {"FL_iget", nullptr, [](const char *r, Outputs &o) { return FL_iget(r, &o.i, 1, 1); },
         Cleared::i},
        {"FL_lget", "1", [](const char *r, Outputs &) { return FL_lget(r, nullptr, 1, 1); },
         Cleared::none},
        {"FL_fget", nullptr, [](const char *r, Outputs &o) { return FL_fget(r, &o.f, 1, 1, 0); },
         Cleared::f},
        {"FL_fget", "1", [](const char *r, Outputs &) { return FL_fget(r, nullptr, 1, 1, 0); },
         Cleared::none},
        {"FL_dget", nullptr, [](const char *r, Outputs &o) { return FL_dget(r, &o.d, 1, 1, 0); },
         Cleared::d},
        {"FL_dget", "1", [](const char *r, Outputs &) { return FL_dget(r, nullptr, 1, 1, 0); },
         Cleared::none},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.what) + " of " + shown(row.rec));
        // Made anew for each row, so an output cleared by an earlier row cannot pass for one
        // cleared by this call.
        Outputs o;
        EXPECT_EQ(row.call(row.rec, o), ST_BADARG);
        // The status alone would not show a getter that refuses the null record but leaves the
        // caller's old value in place. Rows with none have only their status checked.
        switch (row.cleared) {
        case Cleared::text:
            EXPECT_STREQ(o.text, "");
            break;
        case Cleared::i:
            EXPECT_EQ(o.i, 0);
            break;
        case Cleared::f:
            EXPECT_EQ(o.f, 0.0f);
            break;
        case Cleared::d:
            EXPECT_EQ(o.d, 0.0);
            break;
        case Cleared::none:
            break;
        }
    }
}

TEST(Exports, LgetIsIget) {
    // Between them the records hold a quoted thousands comma, values past 32 bits that wrap
    // (4294967297 reads as 1), text, an exponent and empty fields.
    const char *recs[] = {"1,2", "\"1,234\"\t-9", "2147483648,4294967297", "x,1e3", ",,"};
    for (const char *rec : recs) {
        // Runs from invalid field numbers through existing fields to ones past the end, so failing
        // calls are compared too.
        for (int n = -1; n <= 4; ++n) {
            SCOPED_TRACE(shown(rec) + " field " + std::to_string(n));
            // Unequal at the start, so the first comparison of a and b fails if neither call
            // stores a value.
            int a = 1, b = 2;
            EXPECT_EQ(CSV_iget(rec, &a, n), CSV_lget(rec, &b, n));
            EXPECT_EQ(a, b);
            EXPECT_EQ(TAB_iget(rec, &a, n), TAB_lget(rec, &b, n));
            EXPECT_EQ(a, b);
            // Here n is the length of a fixed field at position 1, so -1 and 0 try lengths that
            // cover no byte.
            EXPECT_EQ(FL_iget(rec, &a, 1, n), FL_lget(rec, &b, 1, n));
            EXPECT_EQ(a, b);
        }
    }
}

} // namespace
