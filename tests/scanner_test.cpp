#include "internal.h"
#include "rows.h"

#include <gtest/gtest.h>

using namespace colvane;

namespace {

struct CountRow {
    const char *rec;
    char sep;
    std::ptrdiff_t want;
};

TEST(Scanner, CountsUnquotedSeparatorsOverTheWholeBuffer) {
    const CountRow rows[] = {
        {"", comma, ST_NODATA},
        {"a", comma, 1},
        {",", comma, 2},
        {"\n", comma, 1},
        {"a,b\n", comma, 2},
        {"a,b\r\n", comma, 2},
        {"a,\"b,c\",d", comma, 3},
        {"a,\"b\"\"x,y\",c", comma, 3},
        {"a,\"b,c", comma, 2},
        {"a,b,c", tab, 1},
        {"a\tb\t\"c\td\"\te", tab, 4},
        {"a\nb,c", comma, 2},
        {"a,b\rz,c", comma, 3},
        {",,,,", comma, 5},
        {"\"\"\"\",x", comma, 2},
        {"\x80,\xFF", comma, 2},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(shown(r.rec));
        EXPECT_EQ(DLM_count(r.rec, r.sep), r.want);
    }
}

TEST(Scanner, CountExportsBindTheirSeparator) {
    EXPECT_EQ(CSV_count("a,b\tc"), 2);
    EXPECT_EQ(TAB_count("a,b\tc"), 2);
    EXPECT_EQ(TAB_count("a,b,c"), 1);
    EXPECT_EQ(CSV_count(""), ST_NODATA);
    EXPECT_EQ(TAB_count(""), ST_NODATA);
}

struct SepRow {
    const char *rec;
    std::ptrdiff_t n;
    std::ptrdiff_t want;
};

TEST(Scanner, SepposFindsTheNthSeparatorOfTheFirstLine) {
    const SepRow rows[] = {
        {"a,b,c", 1, 1},       {"a,b,c", 2, 3},
        {"a,b,c", 3, 5},   // no third separator: the NUL
        {"a,b,c", 4, -1},  // more than the count
        {"a,b\r\n", 2, 3}, // the CR ends the line
        {"a,b\n", 2, 3},       {"", 1, -1},
        {"a,\"b,c\",d", 2, 7}, // the quoted comma is skipped
        {"\"a\nb\",c", 1, 2},  // a line end stops the walk even inside quotes
        {"a\nb,c", 1, 1},      // the count sees the second line, the walk does not
        {"a\nb,c", 2, 1},      {"a,b\rz,c", 3, 3},
        {",", 1, 0},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(shown(r.rec) + " n=" + std::to_string(r.n));
        EXPECT_EQ(DLM_seppos(r.rec, r.n, comma), r.want);
    }
}

} // namespace
