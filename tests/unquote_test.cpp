// SPDX-License-Identifier: MIT
#include "guarded_page.h"
#include "internal.h"
#include "kits.h"
#include "oracle/oracle.h"
#include "rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace colvane;

namespace {

struct FieldRow {
    const char *rec;
    int n;
    const char *want;
    int st;
};

// Rows for comma-separated records; TAB_ rows get the commas swapped for tabs.
const FieldRow csv_rows[] = {
    {"a,b,c", 1, "a", ST_OK},
    {"a,b,c", 2, "b", ST_OK},
    {"a,b,c", 3, "c", ST_OK},
    {"a,b,c", 4, "", ST_OK},
    {"a,b,c", 5, "", ST_NOFIELD},
    {"a,b,c", 0, "", ST_BADARG},
    {"a,b,c", -1, "", ST_BADARG},
    {"a,b,c", INT_MIN, "", ST_BADARG},
    {"a,b,c", INT_MAX, "", ST_NOFIELD},
    {"", 1, "", ST_NODATA},
    {"", 0, "", ST_BADARG},
    {"a,,c", 2, "", ST_OK},
    {",b", 1, "", ST_OK},
    {"a,b,", 3, "", ST_OK},
    {"a,b,", 4, "", ST_OK},
    {"a,\"x,y\",c\n", 2, "x,y", ST_OK},
    {"\"he said \"\"hi\"\"\"", 1, "he said \"hi\"", ST_OK},
    {"a\"b,c", 1, "ab,c", ST_OK},
    {"a, \"b\" ,c", 2, " b ", ST_OK},
    {"\"\"", 1, "", ST_OK},
    {"\"", 1, "", ST_OK},
    {"\"\"\"\"", 1, "\"", ST_OK},
    {"a\"\"", 1, "a", ST_OK},
    {"a,b\r\n", 2, "b", ST_OK},
    {"a,b\r\n", 3, "", ST_OK},
    {"a,b\r\n", 4, "", ST_NOFIELD},
    {"x\r\n", 1, "x", ST_OK},
    {"a,b\rz,c", 2, "b", ST_OK},
    {"a,b\rz,c", 3, "", ST_OK},
    {"\"a\nb\",c", 1, "a", ST_OK},
    {"a\nb,c", 1, "a", ST_OK},
    {"a\nb,c", 2, "", ST_OK},
    {"a\nb,c", 3, "b,c", ST_OK},
    {"a\nb,c", 4, "", ST_NOFIELD},
    {"\n", 1, "", ST_OK},
    {",", 2, "", ST_OK},
    {"a,\"b\"c\"d\",e", 2, "bcd", ST_OK},
    {"\x80\xFF,\x01", 1, "\x80\xFF", ST_OK},
    {"a,\"b,c", 2, "b,c", ST_OK},
};

std::string with_tabs(const char *s) {
    std::string r = s;
    for (char &c : r)
        if (c == ',') c = '\t';
    return r;
}

TEST(Unquote, CsvFieldsAsTextAndLength) {
    for (const auto &r : csv_rows) {
        SCOPED_TRACE(shown(r.rec) + " field " + std::to_string(r.n));
        std::vector<char> out(std::strlen(r.rec) + 1, 'X');
        EXPECT_EQ(CSV_sget(r.rec, out.data(), r.n), r.st);
        EXPECT_STREQ(out.data(), r.want);
        EXPECT_EQ(CSV_len(r.rec, r.n), r.st == ST_OK ? int(std::strlen(r.want)) : r.st);
    }
}

TEST(Unquote, TabFieldsMatchTheCommaRowsWithTabs) {
    for (const auto &r : csv_rows) {
        std::string rec = with_tabs(r.rec), want = with_tabs(r.want);
        SCOPED_TRACE(shown(rec) + " field " + std::to_string(r.n));
        std::vector<char> out(rec.size() + 1, 'X');
        EXPECT_EQ(TAB_sget(rec.c_str(), out.data(), r.n), r.st);
        EXPECT_EQ(std::string(out.data()), want);
        EXPECT_EQ(TAB_len(rec.c_str(), r.n), r.st == ST_OK ? int(want.size()) : r.st);
    }
}

TEST(Unquote, EachLayoutSplitsOnItsOwnSeparatorOnly) {
    char out[16];
    EXPECT_EQ(TAB_sget("1\t2\t3", out, 2), ST_OK);
    EXPECT_STREQ(out, "2");
    EXPECT_EQ(TAB_sget("a,b\tc", out, 1), ST_OK);
    EXPECT_STREQ(out, "a,b");
    EXPECT_EQ(CSV_sget("a,b\tc", out, 2), ST_OK);
    EXPECT_STREQ(out, "b\tc");
}

struct SpanRow {
    const char *src;
    std::ptrdiff_t first, last;
    const char *want;
    int st;
};

// The unquoting rules on spans, through each kit's unquote and the reference's
// checked one; the reference also refuses spans that the library never forms.
TEST(Unquote, SpansCopyUnquoted) {
    const SpanRow rows[] = {
        {"abc", 0, 2, "abc", 0},
        {"\"abc\"", 0, 4, "abc", 0},
        {"a\"\"b", 0, 3, "a\"b", 0},
        {"a\"xb", 0, 3, "axb", 0}, // a lone interior quote goes, the next byte stays
        {"a\"\nb", 0, 3, "ab", 0}, // an escaped LF is still dropped
        {"a\n\nb", 0, 3, "ab", 0},
        {"\n", 0, 0, "", 0},
        {"ab\"", 0, 2, "ab", 0}, // the last byte is never escaped
        {"a\"\"", 0, 2, "a", 0},
        {"abc", 1, 3, "bc", 0}, // last may be the NUL, which ends the text
        {"abc", 2, 1, "", -1},
        {"abc", -1, 1, "", -1},
        {"", 0, 0, "", -1},
        {"abc", 0, 4, "", -2}, // one beyond the NUL
        {"abc", 3, 3, "", 0},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(shown(r.src) + " " + std::to_string(r.first) + ".." + std::to_string(r.last));
        char out[16];
        std::memset(out, 'X', sizeof out);
        EXPECT_EQ(oracle::span_copy(r.src, out, r.first, r.last), r.st);
        EXPECT_STREQ(out, r.want);
        if (r.st != 0) continue;
        // A span without an LF is unquoted the same when it says so.
        const bool lf = std::memchr(r.src + r.first, '\n', std::size_t(r.last - r.first + 1));
        for (const Kit *k : kits_here())
            for (const bool one_line : {false, true}) {
                if (one_line && lf) continue;
                SCOPED_TRACE(kit_name(*k) + (one_line ? ", one line" : ""));
                std::memset(out, 'X', sizeof out);
                const Span s{r.first, r.last, false, false, one_line};
                EXPECT_EQ(k->unquote(r.src, s, out), std::strlen(r.want));
                EXPECT_STREQ(out, r.want);
                EXPECT_EQ(k->unquoted_length(r.src, s), std::strlen(r.want));
            }
    }
}

// Runs of quotes that start at every offset of a block and cross into the
// next: the block unquoting carries whether the last quote of a block was dropped,
// and must copy and count as the portable kit does, for fields that start
// anywhere in a block; with an LF among them, and without one in a span that
// says it has none (a field of the first line), whose quotes are looked for
// alone.
TEST(Unquote, QuoteRunsAcrossBlocksCopyAsThePortableKitDoes) {
    const Kit &portable = portable_kit();
    for (const bool one_line : {false, true})
        for (std::size_t lead = 0; lead < 64; ++lead)
            for (std::size_t run = 1; run <= 7; ++run)
                for (std::size_t at = 0; at < 140; at += 7) {
                    std::string rec = std::string(lead, 'x') + "\"" + std::string(at, 'a') +
                                      std::string(run, '"') + (one_line ? "b c" : "b\nc") +
                                      std::string(run + 1, '"') + "d\"";
                    const Span s{static_cast<std::ptrdiff_t>(lead),
                                 static_cast<std::ptrdiff_t>(rec.size()) - 1, false, false,
                                 one_line};
                    std::vector<char> want(rec.size() + 1), got(rec.size() + 1);
                    const std::size_t n = portable.unquote(rec.c_str(), s, want.data());
                    for (const Kit *k : kits_here()) {
                        SCOPED_TRACE(kit_name(*k) + (one_line ? " one line" : "") + " lead " +
                                     std::to_string(lead) + " run " + std::to_string(run) + " at " +
                                     std::to_string(at));
                        ASSERT_EQ(k->unquote(rec.c_str(), s, got.data()), n);
                        ASSERT_STREQ(got.data(), want.data());
                        ASSERT_EQ(k->unquoted_length(rec.c_str(), s), n);
                    }
                }
}

// Fields that run past the block of their first byte, which a kit may unquote
// block by block as its walk goes on to the field's end: a start at every
// place in a block, the field's last byte just before, at and just after a
// block's end, a run of quotes that ends at the last byte, next to it or
// across a block's end, opening quote or none, and each kind of end. Every
// kit must write what the portable kit writes, and nothing past its NUL.
TEST(Unquote, FieldsPastTheirFirstBlockAsThePortableKit) {
    const Kit &portable = portable_kit();
    const std::vector<const Kit *> kits = kits_here();
    alignas(64) char rec[320];
    char want[320], got[320 + 64];
    for (std::ptrdiff_t start = 0; start <= 64; ++start)
        for (std::ptrdiff_t last : {126, 127, 128, 191})
            for (int open = 0; open <= 1; ++open)
                for (std::ptrdiff_t run = 0; run <= 4; ++run)
                    for (std::ptrdiff_t run_end : std::initializer_list<std::ptrdiff_t>{
                             last, last - 1, last - 2, 63, 64, 65})
                        for (char end : {',', '\n', '\0'}) {
                            if (run_end - run + 1 < start + open) continue;
                            // Field 2 from start on (field 1 when start is 0).
                            std::memset(rec, 'a', static_cast<std::size_t>(start));
                            if (start > 0) rec[start - 1] = ',';
                            std::memset(rec + start, 'b',
                                        static_cast<std::size_t>(last - start + 1));
                            if (open) rec[start] = '"';
                            std::memset(rec + run_end - run + 1, '"',
                                        static_cast<std::size_t>(run));
                            // A lone quote where a block starts after one with none.
                            if (last == 191 && run_end == 63) rec[128] = '"';
                            rec[last + 1] = end;
                            std::strcpy(rec + last + 2, end ? "z,y" : "");
                            const std::ptrdiff_t n = start > 0 ? 2 : 1;
                            const int st = portable.sget(rec, n, ',', want);
                            ASSERT_EQ(st, ST_OK);
                            const std::size_t len = std::strlen(want);
                            for (const Kit *k : kits) {
                                // The row's name is made only when an assertion
                                // fails: made for every call, it took most of
                                // the test's time under the sanitizers.
                                const auto row = [&] {
                                    return kit_name(*k) + " " + shown(rec) + " field " +
                                           std::to_string(n);
                                };
                                std::memset(got, 'X', sizeof got);
                                ASSERT_EQ(k->sget(rec, n, ',', got), st) << row();
                                ASSERT_STREQ(got, want) << row();
                                // The first byte past the NUL that the kit wrote:
                                // one check for them all (one a byte took most
                                // of the test's time under qemu).
                                const char *written = std::find_if(got + len + 1, std::end(got),
                                                                   [](char c) { return c != 'X'; });
                                ASSERT_TRUE(written == std::end(got))
                                    << row() << ", byte " << written - got;
                            }
                        }
}

// Quotes inside a quoted field that runs past two blocks, which a kit may
// unquote block by block as its walk goes on, dropping a byte for each
// doubled quote: one doubled quote at every place; two, three and four at a
// few distances from every place, so that a block drops from one to many
// bytes between its first kept byte and its last, and next to its own ends;
// and runs of one to six quotes that end at and around each block's end. The
// field starts at a few places of its block, and its closing quote stands
// inside a block or at its last byte. Every kit must write what the portable
// kit writes, and nothing past its NUL.
TEST(Unquote, QuotesInsideLongFieldsAsThePortableKit) {
    struct Row {
        std::ptrdiff_t start, last;       // the field's opening and closing quotes
        std::vector<std::ptrdiff_t> runs; // where each run of quotes starts
        std::ptrdiff_t run;               // the quotes in each
    };
    std::vector<Row> rows;
    for (std::ptrdiff_t start : {0, 1, 62, 64})
        for (std::ptrdiff_t last : {230, 255}) {
            for (std::ptrdiff_t p = start + 1; p + 2 < last; ++p) {
                rows.push_back({start, last, {p}, 2});
                for (std::ptrdiff_t d : {2, 3, 17})
                    if (p + d + 2 < last) rows.push_back({start, last, {p, p + d}, 2});
                if (p + 11 < last) {
                    rows.push_back({start, last, {p, p + 3, p + 6}, 2});
                    rows.push_back({start, last, {p, p + 3, p + 6, p + 9}, 2});
                }
            }
            for (std::ptrdiff_t end : {62, 63, 64, 65, 126, 127, 128, 129, 191, 192})
                for (std::ptrdiff_t run = 1; run <= 6; ++run)
                    if (end - run + 1 > start && end < last)
                        rows.push_back({start, last, {end - run + 1}, run});
        }
    const Kit &portable = portable_kit();
    const std::vector<const Kit *> kits = kits_here();
    alignas(64) char rec[320];
    char want[320], got[320 + 64];
    for (const Row &r : rows) {
        std::memset(rec, 'a', static_cast<std::size_t>(r.start));
        if (r.start > 0) rec[r.start - 1] = ',';
        std::memset(rec + r.start, 'b', static_cast<std::size_t>(r.last - r.start + 1));
        rec[r.start] = rec[r.last] = '"';
        for (std::ptrdiff_t at : r.runs)
            std::memset(rec + at, '"', static_cast<std::size_t>(r.run));
        std::strcpy(rec + r.last + 1, ",z");
        const std::ptrdiff_t n = r.start > 0 ? 2 : 1;
        ASSERT_EQ(portable.sget(rec, n, ',', want), ST_OK);
        const std::size_t len = std::strlen(want);
        for (const Kit *k : kits) {
            const auto row = [&] {
                std::string name = kit_name(*k) + " field from " + std::to_string(r.start) +
                                   " to " + std::to_string(r.last) + ", " + std::to_string(r.run) +
                                   " quotes at";
                for (std::ptrdiff_t at : r.runs) name += " " + std::to_string(at);
                return name;
            };
            std::memset(got, 'X', sizeof got);
            ASSERT_EQ(k->sget(rec, n, ',', got), ST_OK) << row();
            ASSERT_STREQ(got, want) << row();
            for (std::size_t i = len + 1; i < sizeof got; ++i)
                ASSERT_EQ(got[i], 'X') << row() << ", byte " << i;
        }
    }
}

// A field of many blocks, quoted or not, whose blocks hold, here and there,
// one byte that a kit's walk may take for the end of a run of plain blocks:
// the separator (within quotes, text) or a quote (doubled), a control byte
// that is no line end, a CR or LF (which end the first line there), or a
// byte of 128 or more; one such byte, or two in blocks one after the other or
// one apart, at each block's ends and inside it. For separators of a control
// byte and of printable ones: a kit may test a block differently for each,
// and within quotes and outside them. Every kit must write what the portable
// kit writes, and nothing past its NUL. Field 1, by sget and by the kit's
// routine of field 1 (which may walk it by a road of its own), and field 2.
TEST(Unquote, BytesAmidLongFieldsPlainBlocksAsThePortableKit) {
    struct Row {
        int n;
        bool quoted;
        char sep, planted;
        std::vector<std::ptrdiff_t> at;
    };
    std::vector<Row> rows;
    for (int n : {1, 2})
        for (bool quoted : {true, false})
            for (char sep : {',', '\t', '\x0b', '|'})
                for (char planted : {sep, '"', '\x01', '\x0b', '\x0c', '\r', '\n', '\x80', '\xff'})
                    for (std::ptrdiff_t at : {1, 63, 64, 100, 127, 128, 191, 192, 255, 256, 300}) {
                        rows.push_back({n, quoted, sep, planted, {at}});
                        for (std::ptrdiff_t next : {at + 64, at + 128})
                            if (next < 380) rows.push_back({n, quoted, sep, planted, {at, next}});
                    }
    const Kit &portable = portable_kit();
    const std::vector<const Kit *> kits = kits_here();
    alignas(64) char rec[448];
    char want[448], got[448 + 64];
    for (const Row &r : rows) {
        // Field 2 from byte 2 to byte 383, or field 1 from byte 0.
        const std::ptrdiff_t first = r.n == 1 ? 0 : 2;
        std::memset(rec, 'b', 384);
        if (r.n == 2) rec[0] = 'a', rec[1] = r.sep;
        if (r.quoted) rec[first] = rec[383] = '"';
        for (std::ptrdiff_t at : r.at) {
            rec[first + at] = r.planted;
            if (r.planted == '"') rec[first + at + 1] = '"';
        }
        rec[384] = r.sep, rec[385] = 'z', rec[386] = '\0';
        ASSERT_EQ(portable.sget(rec, r.n, r.sep, want), ST_OK);
        const std::size_t len = std::strlen(want);
        for (const Kit *k : kits) {
            const auto row = [&] {
                std::string name = kit_name(*k) + " field " + std::to_string(r.n) +
                                   (r.quoted ? ", quoted" : ", unquoted") + ", separator " +
                                   std::to_string(r.sep) + ", byte " +
                                   std::to_string(static_cast<unsigned char>(r.planted)) + " at";
                for (std::ptrdiff_t at : r.at) name += " " + std::to_string(at);
                return name;
            };
            // Field 1 by the kit's sget, and by its routine of field 1 too.
            for (int by_first = 0; by_first <= (r.n == 1 && k->first_sget); ++by_first) {
                std::memset(got, 'X', sizeof got);
                const int st =
                    by_first ? k->first_sget(rec, r.sep, got) : k->sget(rec, r.n, r.sep, got);
                const char *by = by_first ? " (first_sget)" : " (sget)";
                ASSERT_EQ(st, ST_OK) << row() << by;
                ASSERT_STREQ(got, want) << row() << by;
                const char *written =
                    std::find_if(got + len + 1, std::end(got), [](char c) { return c != 'X'; });
                ASSERT_TRUE(written == std::end(got)) << row() << by << ", byte " << written - got;
            }
        }
    }
}

// Records that give long fields, many empty ones and every kind of line end.
const char *const guard_records[] = {
    "",
    "a",
    ",",
    "\"\"\"\"",
    "a,b,c\n",
    "\"x,y\",\"\"\"\",z\r\n",
    "a\nb,c",
    "a,b\rz,c",
    "\"a,b,c,d\"",
    ",,,,,,,,",
    "\"",
    "abc\"",
    "a\"b,c,d",
    "x,\"\"\"\"\"\"\"\"\",y",
};

TEST(Unquote, TextGettersWriteNoBytePastRecordLengthPlusOne) {
    constexpr std::size_t guard = 32;
    for (const char *rec : guard_records) {
        std::string tabbed = with_tabs(rec);
        std::size_t len = std::strlen(rec);
        for (int n = -1; n <= 12; ++n) {
            SCOPED_TRACE(shown(rec) + " field " + std::to_string(n));
            std::vector<char> out(len + 1 + guard, '\x5A');
            CSV_sget(rec, out.data(), n);
            TAB_sget(tabbed.c_str(), out.data(), n);
            for (int pos = 1; pos <= int(len) + 2; ++pos)
                for (int width = 1; width <= int(len) + 2; ++width)
                    FL_sget(rec, out.data(), pos, width);
            for (std::size_t i = len + 1; i < out.size(); ++i)
                ASSERT_EQ(out[i], '\x5A') << "byte " << i;
            // An exact-size heap buffer, for AddressSanitizer to watch.
            auto exact = std::make_unique<char[]>(len + 1);
            CSV_sget(rec, exact.get(), n);
            TAB_sget(tabbed.c_str(), exact.get(), n);
            FL_sget(rec, exact.get(), 1, int(len));
        }
    }
}

} // namespace

namespace {

// Fields whose text is much shorter than their span: runs of doubled quotes,
// of every length up to two blocks and beyond, at every offset in a block,
// and quoted fields of those lengths with no quote inside.
std::vector<std::string> shrinking_fields() {
    std::vector<std::string> fields;
    for (std::size_t pairs : {1, 2, 7, 31, 32, 33, 40, 64, 65, 100})
        for (std::size_t lead : {0, 1, 5, 31, 62, 63}) {
            std::string f = "\"" + std::string(lead, 'a');
            for (std::size_t i = 0; i < pairs; ++i) f += "\"\"";
            fields.push_back(f + "\"");
            fields.push_back(f + "z\"");
            // Quoted with no quote inside: the field walk copies its inside.
            fields.push_back("\"" + std::string(lead + pairs, 'b') + "\"");
        }
    return fields;
}

} // namespace

// A caller who sizes the output by the text's length plus one, as CSV_len
// invites, must get nothing written past it. The output ends where a page that
// may not be written starts, so a store past the NUL faults.
TEST(Unquote, NothingIsWrittenPastTheTextsNul) {
    GuardedPage page;
    ASSERT_TRUE(page.ok());
    const std::vector<const Kit *> kits = kits_here();
    print_kits_run(kits);
    for (const std::string &field : shrinking_fields()) {
        const std::string rec = field + ",z\n";
        const Span s{0, static_cast<std::ptrdiff_t>(field.size()) - 1};
        for (const Kit *k : kits) {
            SCOPED_TRACE(shown(rec) + " kit " + kit_name(*k));
            const std::size_t n = k->unquoted_length(rec.c_str(), s);
            char *out = page.end() - (n + 1);
            ASSERT_EQ(k->unquote(rec.c_str(), s, out), n);
            ASSERT_EQ(out[n], '\0');
            char *text = page.end() - (n + 1);
            ASSERT_EQ(k->sget(rec.c_str(), 1, ',', text), ST_OK);
            ASSERT_EQ(std::strlen(text), n);
        }
        SCOPED_TRACE(shown(rec) + " exports");
        const int len = CSV_len(rec.c_str(), 1);
        ASSERT_GE(len, 0);
        char *out = page.end() - (len + 1);
        ASSERT_EQ(CSV_sget(rec.c_str(), out, 1), ST_OK);
        ASSERT_EQ(std::strlen(out), static_cast<std::size_t>(len));
        ASSERT_EQ(TAB_sget(field.c_str(), out, 1), ST_OK);
        ASSERT_EQ(std::strlen(out), static_cast<std::size_t>(len));
        ASSERT_EQ(FL_sget(rec.c_str(), out, 1, static_cast<int>(field.size())), ST_OK);
        ASSERT_EQ(std::strlen(out), static_cast<std::size_t>(len));
    }
}
