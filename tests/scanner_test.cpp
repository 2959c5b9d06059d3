#include "internal.h"
#include "rows.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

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

// The kits read the same blocks with different instructions; each that this
// processor runs must agree with the base kit on every walk, over records whose
// lengths cross the 64-byte blocks at every offset.
TEST(Scanner, EveryKitWalksAsTheBaseKitDoes) {
    std::mt19937 rng(5);
    const char alphabet[] = "ab1,\t\"\r\n";
    std::vector<Kit> kits;
    for (Kit k : {kit_avx2, kit_avx512})
        if (kit_supported(k)) kits.push_back(k);
    if (kits.empty()) GTEST_SKIP() << "this processor runs the base kit alone";
    for (int i = 0; i < 3000; ++i) {
        std::string rec;
        std::size_t len = rng() % 300;
        for (std::size_t j = 0; j < len; ++j) rec += alphabet[rng() % (rng() % 4 ? 4 : 8)];
        const char *r = rec.c_str();
        char sep = i % 2 ? comma : tab;
        std::ptrdiff_t count = DLM_count_on(kit_base, r, sep);
        for (Kit k : kits) {
            SCOPED_TRACE(shown(rec) + " kit=" + std::to_string(k));
            ASSERT_EQ(DLM_count_on(k, r, sep), count);
            if (rec.empty()) continue;
            for (std::ptrdiff_t n = 1; n <= count + 1; ++n) {
                Walk a = DLM_walk_on(kit_base, r, n, sep), b = DLM_walk_on(k, r, n, sep);
                ASSERT_EQ(std::vector<std::ptrdiff_t>({a.prev, a.end, a.seps, a.len, a.quote}),
                          std::vector<std::ptrdiff_t>({b.prev, b.end, b.seps, b.len, b.quote}))
                    << "n=" << n;
            }
        }
    }
}

} // namespace
