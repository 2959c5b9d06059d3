// SPDX-License-Identifier: MIT
#include "delimited.h"
#include "fixed.h"
#include "guarded_page.h"
#include "internal.h"
#include "kits.h"
#include "rows.h"

#include <gtest/gtest.h>

#include <cstring>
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
        {"", ',', ST_NODATA},
        {"a", ',', 1},
        {",", ',', 2},
        {"\n", ',', 1},
        {"a,b\n", ',', 2},
        {"a,b\r\n", ',', 2},
        {"a,\"b,c\",d", ',', 3},
        {"a,\"b\"\"x,y\",c", ',', 3},
        {"a,\"b,c", ',', 2},
        {"a,b,c", '\t', 1},
        {"a\tb\t\"c\td\"\te", '\t', 4},
        {"a\nb,c", ',', 2},
        {"a,b\rz,c", ',', 3},
        {",,,,", ',', 5},
        {"\"\"\"\",x", ',', 2},
        {"\x80,\xFF", ',', 2},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(shown(r.rec));
        for (const Kit *k : kits_here()) EXPECT_EQ(DLM_count(r.rec, r.sep, *k), r.want) << k->name;
    }
}

TEST(Scanner, CountExportsBindTheirSeparator) {
    EXPECT_EQ(CSV_count("a,b\tc"), 2);
    EXPECT_EQ(TAB_count("a,b\tc"), 2);
    EXPECT_EQ(TAB_count("a,b,c"), 1);
    EXPECT_EQ(CSV_count(""), ST_NODATA);
    EXPECT_EQ(TAB_count(""), ST_NODATA);
}

struct FieldRow {
    const char *rec;
    int n;
    int st;
    std::ptrdiff_t first, last; // first > last: the empty field
    bool plain;
    bool bare = false;
};

TEST(Scanner, FieldSpansEndAtTheSeparatorsOfTheFirstLine) {
    const FieldRow rows[] = {
        {"a,b,c", 1, ST_OK, 0, 0, true},
        {"a,b,c", 2, ST_OK, 2, 2, true},
        {"a,b,c", 3, ST_OK, 4, 4, true},   // no third separator: the NUL ends it
        {"a,b,c", 4, ST_OK, 6, 5, false},  // count + 1: empty
        {"a,b\r\n", 2, ST_OK, 2, 2, true}, // the CR ends the line
        {"a,b\n", 2, ST_OK, 2, 2, true},
        {"", 1, ST_NODATA, -7, -7, false},
        {"a,\"b,c\",d", 2, ST_OK, 2, 6, false, true}, // the quoted comma is skipped
        {"\"a\nb\",c", 1, ST_OK, 0, 1, false}, // a line end stops the walk even inside quotes
        {"a\nb,c", 1, ST_OK, 0, 0, true},      // the count sees the second line, the walk does not
        {"a\nb,c", 2, ST_OK, 2, 0, false},
        {"a,b\rz,c", 3, ST_OK, 4, 2, false},
        {",", 1, ST_OK, 0, -1, false},
        // bare: the only quotes are the first and last bytes
        {"\"\",x", 1, ST_OK, 0, 1, false, true},        // the empty quoted field
        {"\"a\"\"b\",x", 1, ST_OK, 0, 5, false, false}, // a doubled quote inside
        {"\"a\"b,x", 1, ST_OK, 0, 3, false, false},     // the second quote is not last
        {"a\"b\",x", 1, ST_OK, 0, 3, false, false},     // the first quote is not first
        {"\"ab,x", 1, ST_OK, 0, 4, false, false},       // one quote only
        {"x,\"\"\"\"", 2, ST_OK, 2, 5, false, false},   // four quotes
        {"x,\"a\nb\"", 2, ST_OK, 2, 3, false, false},   // the line end cuts it
    };
    for (const auto &r : rows) {
        for (const Kit *k : kits_here()) {
            SCOPED_TRACE(shown(r.rec) + " n=" + std::to_string(r.n) + " kit " + k->name);
            Span s{-7, -7};
            EXPECT_EQ(DLM_field(r.rec, r.n, ',', &s, *k), r.st);
            EXPECT_EQ(s.first, r.first);
            EXPECT_EQ(s.last, r.last);
            EXPECT_EQ(s.plain, r.plain);
            EXPECT_EQ(s.bare, r.bare);
        }
    }
}

// What a kit makes of one record: the count, the span and status of every
// field up to two past the count and the text of each field, side by side for
// comparison.
// The status and span of field n, as text.
std::string span_of(const Kit &k, const char *r, int n, char sep) {
    Span s{-7, -7};
    const int st = DLM_field(r, n, sep, &s, k);
    return "|" + std::to_string(st) + ":" + std::to_string(s.first) + ".." +
           std::to_string(s.last) + (s.plain ? "p" : "") + (s.bare ? "b" : "");
}

std::string reading(const Kit &k, const char *r, char sep) {
    std::string d = "count " + std::to_string(DLM_count(r, sep, k));
    if (*r == '\0') return d;
    const std::ptrdiff_t count = DLM_count(r, sep, k);
    std::vector<char> out(std::strlen(r) + 1);
    for (int n = 0; n <= int(count) + 2; ++n) {
        d += span_of(k, r, n, sep);
        DLM_sget(r, out.data(), n, sep, k);
        d += " " + std::string(out.data()) + " " + std::to_string(DLM_len(r, n, sep, k));
    }
    return d;
}

// The kits read the same blocks with different instructions; each that this
// processor runs must agree with the portable kit on every walk, over records
// whose lengths cross the 64-byte blocks at every offset.
TEST(Scanner, EveryKitReadsAsThePortableKitDoes) {
    std::mt19937 rng(5);
    const char alphabet[] = "ab1,\t\"\r\n";
    const std::vector<const Kit *> kits = kits_here();
    print_kits_run(kits);
    for (int i = 0; i < 3000; ++i) {
        std::string rec;
        std::size_t len = rng() % 300;
        for (std::size_t j = 0; j < len; ++j) rec += alphabet[rng() % (rng() % 4 ? 4 : 8)];
        const char *r = rec.c_str();
        char sep = i % 2 ? ',' : '\t';
        const std::string want = reading(portable_kit(), r, sep);
        for (const Kit *k : kits) {
            SCOPED_TRACE(shown(rec) + " kit " + kit_name(*k));
            ASSERT_EQ(reading(*k, r, sep), want);
            for (std::size_t limit : {std::size_t{0}, len / 2, len, len + 1, len + 100})
                ASSERT_EQ(k->length_within(r, limit), limit < len ? limit : len);
            // Unquoting from anywhere to the end: the search for the next
            // quote or LF, whole blocks at a time, then byte by byte.
            for (std::size_t from = 0; from < len; from += 1 + rng() % 50) {
                const Span s{static_cast<std::ptrdiff_t>(from),
                             static_cast<std::ptrdiff_t>(len) - 1};
                std::vector<char> got(len + 1), want_text(len + 1);
                const std::size_t n = portable_kit().unquote(r, s, want_text.data());
                ASSERT_EQ(k->unquote(r, s, got.data()), n);
                ASSERT_STREQ(got.data(), want_text.data());
                ASSERT_EQ(k->unquoted_length(r, s), n);
            }
        }
    }
}

// The spans of a record's fields, from the first to two past its count, as
// one string to compare.
std::string spans(const Kit &k, const char *r, char sep) {
    std::string d;
    const std::ptrdiff_t count = DLM_count(r, sep, k);
    for (int n = 1; n <= int(count) + 2; ++n) d += span_of(k, r, n, sep);
    return d;
}

// A kit may take a span walk's first block from the record's first byte
// rather than from its aligned block, and then the aligned block after it:
// every kit finds the portable kit's spans with the record at each offset
// from a 64-byte boundary, its fields ending before, at and past its first
// 64 bytes.
TEST(Scanner, SpansAtEveryOffsetFromABoundaryAsThePortableKit) {
    std::mt19937 rng(23);
    const char alphabet[] = "ab1,\t\"\r\n";
    const std::vector<const Kit *> kits = kits_here();
    print_kits_run(kits);
    alignas(64) static char buffer[64 + 192];
    for (int i = 0; i < 64 * 12; ++i) {
        const std::size_t offset = std::size_t(i) % 64, len = 1 + rng() % 180;
        char *r = buffer + offset;
        for (std::size_t j = 0; j < len; ++j) r[j] = alphabet[rng() % (rng() % 4 ? 4 : 8)];
        r[len] = '\0';
        const char sep = i % 128 < 64 ? ',' : '\t';
        const std::string want = spans(portable_kit(), r, sep);
        for (const Kit *k : kits)
            if (spans(*k, r, sep) != want)
                FAIL() << shown(r) << " at offset " << offset << ", kit " << kit_name(*k);
    }
}

// Every routine that reads a record, on kit k, as one string to compare.
std::string every_reading(const Kit &k, const char *r) {
    std::string d = reading(k, r, ',') + "#" + reading(k, r, '\t');
    const std::size_t len = std::strlen(r);
    std::vector<char> out(len + 1);
    for (int n = 1; n <= 3; ++n) {
        int i = 0;
        double v = 0;
        int si = DLM_iget(r, &i, n, ',', k), sv = DLM_dget(r, &v, n, ',', k);
        d += "|" + std::to_string(si) + " " + std::to_string(i) + " " + std::to_string(sv) + " " +
             std::to_string(v);
    }
    for (int pos : {1, 2, int(len) - 1, int(len), int(len) + 1})
        for (int width : {1, 2, 64, int(len)}) {
            int st = FIX_sget(r, out.data(), pos, width, k);
            int i = 0, si = FIX_iget(r, &i, pos, width, k);
            d += "|" + std::to_string(st) + " " + out.data() + " " + std::to_string(si) + " " +
                 std::to_string(i);
        }
    return d;
}

// A record whose NUL is among the last bytes before a page that may not be
// read. The SIMD kits load whole aligned blocks, past the NUL: they must stay in
// the NUL's page and give what the portable kit gives.
TEST(Scanner, BlockLoadsStayInTheNulsPage) {
    GuardedPage page;
    ASSERT_TRUE(page.ok());
    std::mt19937 rng(11);
    const char alphabet[] = "12,\t\"\n\r x";
    const std::vector<const Kit *> kits = kits_here();
    print_kits_run(kits);
    for (std::size_t gap = 1; gap <= 64; ++gap) {          // the NUL is gap bytes before the guard
        for (std::size_t align = 0; align < 64; ++align) { // the record's start, modulo 64
            char *nul = page.end() - gap;
            const auto nul_at = reinterpret_cast<std::uintptr_t>(nul);
            std::size_t len = (nul_at - align) % 64 + 64 * (rng() % 3);
            char *rec = nul - len;
            for (std::size_t j = 0; j < len; ++j) rec[j] = alphabet[rng() % (sizeof alphabet - 1)];
            *nul = '\0';
            SCOPED_TRACE(shown(rec) + " gap " + std::to_string(gap));
            const std::string want = every_reading(portable_kit(), rec);
            for (const Kit *k : kits) ASSERT_EQ(every_reading(*k, rec), want) << kit_name(*k);
        }
    }
}

} // namespace
