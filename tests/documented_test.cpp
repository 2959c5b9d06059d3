// SPDX-License-Identifier: MIT
// What the README and docs/reference.md promise a new user, row by row: how a
// field reads as a number, the empty and the one-past-the-end field, a byte
// order mark, CR LF line ends, and the statuses as text (colvane.h's inline
// helpers and their colvane.hpp counterparts).
#include "colvane.h"
#include "colvane.hpp"
#include "rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <limits>
#include <set>
#include <string>

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

// The table "how a field is read as a number": each record's field 1 through
// TAB_ (where a comma is no separator) and, quoted, through CSV_.
TEST(Documented, NumbersThatSurprise) {
    struct Row {
        const char *field;
        int as_int;
        double as_double;
    } rows[] = {
        {"1,5", 15, 15},                       // commas are thousands commas
        {"1.2.3", 1, 1.2},                     // the longest leading number
        {"5-3", 5, 5},                         // the minus ends the number
        {"2147483648", INT_MIN, 2147483648.0}, // 32-bit wrap-around
        {"4294967297", 1, 4294967297.0},       // 2^32 + 1 wraps to 1
        {"1e400", 1, inf},                     // beyond the double range
        {"1e3", 1, 1000},                      // an integer stops at the e
        {" 42 ", 42, 42},                      // spaces around are skipped
        {"-", 0, 0},                           // allowed bytes, no number
        {".", 0, 0},
        {"e", 0, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(shown(r.field));
        std::string tab = std::string(r.field) + "\tx\n";
        std::string csv = "\"" + std::string(r.field) + "\",x\n";
        for (const std::string &rec : {tab, csv}) {
            SCOPED_TRACE(shown(rec));
            bool is_csv = rec[0] == '"';
            int i = 77;
            double d = 77;
            EXPECT_EQ(is_csv ? CSV_iget(rec.c_str(), &i, 1) : TAB_iget(rec.c_str(), &i, 1), ST_OK);
            EXPECT_EQ(i, r.as_int);
            EXPECT_EQ(is_csv ? CSV_dget(rec.c_str(), &d, 1) : TAB_dget(rec.c_str(), &d, 1), ST_OK);
            EXPECT_TRUE(same_bits(r.as_double, d));
        }
    }
    // Unquoted in a comma-separated record, 1,5 is two fields.
    int i = 77;
    EXPECT_EQ(CSV_iget("1,5\n", &i, 1), ST_OK);
    EXPECT_EQ(i, 1);
    EXPECT_EQ(CSV_count("1,5\n"), 2);
}

// The empty field, field count + 1 and + 2, a UTF-8 byte order mark and CR LF.
TEST(Documented, FieldsAtTheEdges) {
    struct Row {
        const char *rec;
        int n;
        int text_status;
        const char *text;
        int int_status;
        int value;
    } rows[] = {
        {"a,,c\n", 2, ST_OK, "", ST_NODATA, 0},                               // empty field
        {"a,b\n", 3, ST_OK, "", ST_NODATA, 0},                                // count + 1
        {"a,b\n", 4, ST_NOFIELD, "", ST_NOFIELD, 0},                          // count + 2
        {"\xEF\xBB\xBFid,qty\n", 1, ST_OK, "\xEF\xBB\xBFid", ST_NOTNUM, 0},   // BOM kept
        {"\xEF\xBB\xBF\x37,8\n", 1, ST_OK, "\xEF\xBB\xBF\x37", ST_NOTNUM, 0}, // "7" after it
        {"7,12\r\n", 2, ST_OK, "12", ST_OK, 12},                              // CR LF
        {"7,12\r\n", 3, ST_OK, "", ST_NODATA, 0},
        {"\"1,000\"\r\n", 1, ST_OK, "1,000", ST_OK, 1000},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(shown(r.rec) + " field " + std::to_string(r.n));
        char text[64] = "untouched";
        int value = 77;
        EXPECT_EQ(CSV_sget(r.rec, text, r.n), r.text_status);
        EXPECT_STREQ(text, r.text);
        EXPECT_EQ(CSV_iget(r.rec, &value, r.n), r.int_status);
        EXPECT_EQ(value, r.value);
    }
    EXPECT_EQ(CSV_count("7,12\r\n"), 2);
    EXPECT_EQ(CSV_count("\xEF\xBB\xBFid,qty\n"), 2);
}

// Every status by name and meaning, from C and from C++; whatever is not a
// status has a name of its own.
TEST(Documented, StatusesAsText) {
    struct Row {
        int status;
        const char *name;
    } rows[] = {
#define ROW(status) {status, #status}
        ROW(ST_OK),     ROW(ST_BADARG), ROW(ST_NODATA),  ROW(ST_NOFIELD),
        ROW(ST_NOTNUM), ROW(ST_NOMEM),  ROW(ST_TOOLONG),
#undef ROW
    };
    std::set<std::string> meanings;
    int lowest = 0;
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_STREQ(colvane_status_name(r.status), r.name);
        EXPECT_EQ(colvane::status_name(r.status), r.name);
        std::string meaning = colvane_status_meaning(r.status);
        EXPECT_EQ(colvane::status_meaning(r.status), meaning);
        EXPECT_NE(meaning, "not a Colvane status");
        EXPECT_GT(meaning.size(), 6u);
        EXPECT_EQ(meaning.find('\n'), std::string::npos);
        meanings.insert(meaning);
        lowest = std::min(lowest, r.status);
    }
    EXPECT_EQ(meanings.size(), std::size(rows)) << "two statuses share a meaning";
    // The statuses are 0 down to ST_TOOLONG without a gap.
    EXPECT_EQ(lowest, -static_cast<int>(std::size(rows)) + 1);

    // A length or count is success.
    for (int v : {1, 12, INT_MAX}) {
        SCOPED_TRACE(v);
        EXPECT_STREQ(colvane_status_name(v), "ST_OK");
        EXPECT_STREQ(colvane_status_meaning(v), "success");
    }
    for (int v : {ST_TOOLONG - 1, -100, INT_MIN}) {
        SCOPED_TRACE(v);
        EXPECT_STREQ(colvane_status_name(v), "?");
        EXPECT_STREQ(colvane_status_meaning(v), "not a Colvane status");
    }
    // What the README's example prints for a field past the end.
    int qty = 0;
    int st = CSV_iget("7,x\n", &qty, 4);
    EXPECT_STREQ(colvane_status_name(st), "ST_NOFIELD");
}

// Line ends by family: a delimited field stops at the first CR or LF, but
// field count + 1 holds the rest of the buffer (LFs dropped, CRs kept); a
// fixed field keeps the CR it covers, which a number then refuses.
TEST(Documented, LineEndsByFamily) {
    struct Row {
        const char *rec;
        int n, pos, len; // a delimited row has n, a fixed row pos and len
        int text_status;
        const char *text;
        int int_status;
        int value;
    } rows[] = {
        {"7,12\r\n", 2, 0, 0, ST_OK, "12", ST_OK, 12},
        {"7,\"1\r2\",3\r\n", 2, 0, 0, ST_OK, "1", ST_OK, 1},   // the CR ends it inside quotes
        {"a\r\nb\rc\n", 2, 0, 0, ST_OK, "b\rc", ST_NOTNUM, 0}, // count + 1, several lines
        {"a\r\r\n", 2, 0, 0, ST_OK, "\r", ST_NOTNUM, 0},       // count + 1 after CR CR LF
        {"a\r\n", 2, 0, 0, ST_OK, "", ST_NODATA, 0},           // nothing after CR LF
        {"ABC  00012\r\n", 0, 6, 6, ST_OK, "00012\r", ST_NOTNUM, 0},
        {"ABC  00012\r\n", 0, 6, 5, ST_OK, "00012", ST_OK, 12},  // stops before the line end
        {"ABC  00012\n", 0, 6, 6, ST_OK, "00012", ST_OK, 12},    // an LF is dropped
        {"ABC \"0012\"\r\n", 0, 5, 6, ST_OK, "0012", ST_OK, 12}, // quotes stripped
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(shown(r.rec) +
                     (r.n ? " field " + std::to_string(r.n)
                          : " pos " + std::to_string(r.pos) + " len " + std::to_string(r.len)));
        char text[64] = "untouched";
        int value = 77;
        if (r.n) {
            EXPECT_EQ(CSV_sget(r.rec, text, r.n), r.text_status);
            EXPECT_EQ(CSV_iget(r.rec, &value, r.n), r.int_status);
        } else {
            EXPECT_EQ(FL_sget(r.rec, text, r.pos, r.len), r.text_status);
            EXPECT_EQ(FL_iget(r.rec, &value, r.pos, r.len), r.int_status);
        }
        EXPECT_STREQ(text, r.text);
        EXPECT_EQ(value, r.value);
    }
}

// A text output that overlaps its record: the output is cleared first, so the
// call sees an empty record. The rule is stated, and this is what breaking it
// gives today.
TEST(Documented, OutputOverlappingTheRecord) {
    char line[] = "a,b,c\n";
    EXPECT_EQ(CSV_sget(line, line, 2), ST_NODATA);
    EXPECT_STREQ(line, "");
    char tabbed[] = "a\tb\n";
    EXPECT_EQ(TAB_sget(tabbed, tabbed, 1), ST_NODATA);
    EXPECT_STREQ(tabbed, "");
    char fixed[] = "ABCDEF";
    EXPECT_EQ(FL_sget(fixed, fixed, 2, 3), ST_NODATA);
    EXPECT_STREQ(fixed, "");
}

} // namespace
