// SPDX-License-Identifier: MIT
#include "parse.h"
#include "real.h"
#include "rows.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

using namespace colvane;

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr float finf = std::numeric_limits<float>::infinity();

// The stages on whole text as unquoting leaves it: its status and parsed form
// in one pass, then the integer or the real of that form, which points into
// the text.
int parsed(std::string_view text, ParsedNumber *n) {
    return parse_number<Text::unquoted>(text.data(), text.data() + text.size(), n);
}

std::int32_t int_text(const std::string &text) {
    ParsedNumber n;
    parsed(text, &n);
    return int_of(n);
}

double real_text(const std::string &text) {
    ParsedNumber n;
    parsed(text, &n);
    return real_of(n);
}

// What reads differently in text and in after, the text without its commas:
// the status, the integer or the real; "" when they read the same. *n gets
// the form of text.
std::string reading_differs(std::string_view text, std::string_view after, ParsedNumber *n) {
    ParsedNumber without;
    if (parsed(text, n) != parsed(after, &without)) return "status";
    if (int_of(*n) != int_of(without)) return "integer";
    if (!same_bits(real_of(*n), real_of(without))) return "real";
    return {};
}

struct CheckRow {
    const char *text;
    const char *after;
    int st;
};

// A text reads as its `after`, the text without its commas: the same status,
// the same integer and the same real.
TEST(Numbers, CheckVetsBytesAndRemovesCommas) {
    const CheckRow rows[] = {
        {"", "", ST_NODATA},
        {"1,234", "1234", ST_OK},
        {"1,2,3,4", "1234", ST_OK},
        {",,", "", ST_NODATA},
        {",", "", ST_NODATA},
        {" ", " ", ST_OK},
        {"1-2", "1-2", ST_OK},
        {"1e2e3", "1e2e3", ST_OK},
        {"+-.eE 0123456789\n", "+-.eE 0123456789\n", ST_OK},
        {"12a", "12a", ST_NOTNUM},
        {"1,2a,3", "12a3", ST_NOTNUM}, // commas go even when the text fails
        {"1\t2", "1\t2", ST_NOTNUM},
        {"12\r", "12\r", ST_NOTNUM},
        {"1\x80", "1\x80", ST_NOTNUM},
        {"\xFF", "\xFF", ST_NOTNUM},
        {",x", "x", ST_NOTNUM},
        {"inf", "inf", ST_NOTNUM},
        {"0x1p3", "0x1p3", ST_NOTNUM},
        // Commas wherever they stand in a number, read as if removed first.
        {"-,5", "-5", ST_OK},
        {" , 42", "  42", ST_OK},
        {"1,.5", "1.5", ST_OK},
        {"1.2,5", "1.25", ST_OK},
        {"1,e5", "1e5", ST_OK},
        {"1e,5", "1e5", ST_OK},
        {"1e-,5", "1e-5", ST_OK},
        {"1e,", "1e", ST_OK},
        {"4,294,967,297", "4294967297", ST_OK},
        {"12,345,678,901,234,567,890,123", "12345678901234567890123", ST_OK},
        {"0,000,000,000,000,000,000,012.5", "0000000000000000000012.5", ST_OK},
        {"0.000,000,000,000,000,000,000,1", "0.0000000000000000000001", ST_OK},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(shown(r.text));
        ParsedNumber n;
        EXPECT_EQ(parsed(r.text, &n), r.st);
        EXPECT_EQ(reading_differs(r.text, r.after, &n), "");
    }
}

// The short pass of the usual number and the whole grammar give the same
// parsed form wherever the short pass takes the text: the same values, and
// the same digits in each run (where a run starts among commas may differ).
std::string digits_of(const char *p, const char *end) {
    std::string d;
    for (; p < end; ++p)
        if (*p != ',') d += *p;
    return d;
}

std::string form_differs(const ParsedNumber &a, const ParsedNumber &b) {
    if (a.negative != b.negative) return "negative";
    if (a.digits != b.digits) return "digits";
    if (a.many_digits != b.many_digits) return "many_digits";
    if (a.integer != b.integer) return "integer";
    if (a.mantissa != b.mantissa) return "mantissa";
    if (a.exponent != b.exponent) return "exponent";
    if (digits_of(a.whole, a.whole_end) != digits_of(b.whole, b.whole_end)) return "whole";
    if (digits_of(a.fraction, a.fraction_end) != digits_of(b.fraction, b.fraction_end))
        return "fraction";
    return {};
}

struct UsualRow {
    const char *text;
    bool usual; // the short pass takes it
};

TEST(Numbers, UsualPassAgreesWithTheWholeGrammar) {
    const UsualRow rows[] = {
        {"0", true},
        {"-12", true},
        {"+7", true},
        {"1,234", true},
        {"12.", true},
        {".5", true},
        {"-.5", true},
        {"1,2.3,4", true},
        {",5", true},
        {"5,", true},
        {"9999999999999999999", true},
        {"99999999999999999999", false},
        {"0000000000000000000001", false},
        {"", false},
        {"-", false},
        {".", false},
        {",", false},
        {"1.2.3", false},
        {" 5", false},
        {"5 ", false},
        {"1e5", false},
        {"--5", false},
        {",-5", false},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(shown(r.text));
        const char *end = r.text + std::strlen(r.text);
        ParsedNumber usual, any, narrow{};
        ASSERT_EQ(parse_usual(r.text, end, &usual), r.usual);
        // The pass that sums the digits in 32 bits, for the integer alone.
        ASSERT_EQ(parse_usual<std::uint32_t>(r.text, end, &narrow), r.usual);
        const int st = parse_any<Text::unquoted>(r.text, end, &any);
        if (r.usual) {
            EXPECT_EQ(st, ST_OK);
            EXPECT_EQ(form_differs(usual, any), "");
            EXPECT_EQ(int_of(narrow), int_of(any));
        }
    }
    // Random texts of the bytes the short pass reads.
    // A text is shown only when a check of it fails: shown for every text, it
    // took most of the loop's time under the sanitizers, valgrind and qemu.
    std::mt19937_64 rng(20261221);
    const std::string bytes = "0123456789,.-+";
    const int texts = cases_to_run("texts", 50000);
    for (int i = 0; i < texts; ++i) {
        std::string t(static_cast<std::size_t>(rng() % 24), ' ');
        for (char &c : t) c = bytes[static_cast<std::size_t>(rng() % bytes.size())];
        ParsedNumber usual, any, narrow{};
        const int st = parse_any<Text::raw>(t.data(), t.data() + t.size(), &any);
        const bool took = parse_usual<std::uint32_t>(t.data(), t.data() + t.size(), &narrow);
        ASSERT_EQ(parse_usual(t.data(), t.data() + t.size(), &usual), took) << shown(t);
        if (!took) continue;
        ASSERT_EQ(st, ST_OK) << shown(t);
        ASSERT_EQ(form_differs(usual, any), "") << shown(t);
        ASSERT_EQ(int_of(narrow), int_of(any)) << shown(t);
    }
}

// Thousands groups: a comma and three digits read at once where they stand
// whole before the text's end, the byte loop elsewhere. Each text reads as
// the text with its commas removed (`after`): the same usual form, integer
// and real.
struct GroupRow {
    const char *text;
    const char *after;
    bool usual;
};

TEST(Numbers, ThousandsGroupsReadAsTheirDigits) {
    const GroupRow rows[] = {
        {"1,234", "1234", true},
        {"6,781,060", "6781060", true},
        {"-1,000", "-1000", true},
        {"+999,999,999", "+999999999", true},
        {"9,999,999,999,999,999,999", "9999999999999999999", true},    // 19 digits
        {"18,446,744,073,709,551,617", "18446744073709551617", false}, // 20 digits
        {"1,234,567.5", "1234567.5", true},
        {"0.123,456", "0.123456", true},
        {",123", "123", true},
        {",123,456", "123456", true},
        {"1,23", "123", true},     // three bytes left: no group
        {"1,2345", "12345", true}, // a group, then a digit
        {"1,234,5", "12345", true},
        {"1,,234", "1234", true}, // a comma where a digit stands in the group
        {"1,2,3,4", "1234", true},
        {"1,23,", "123", true},
        {"1,234,", "1234", true},
        {"1,00.", "100.", true}, // a full stop in the group
        {"1,0.05", "10.05", true},
        {"1,00-", "100-", false}, // bytes below '0' in the group
        {"1,/00", "1/00", false},
        {"1,00:", "100:", false}, // and above '9'
        {"1,\xFF"
         "00",
         "1\xFF"
         "00",
         false}, // a byte that carries in the sum
        {"1,0\x8A"
         "0",
         "10\x8A"
         "0",
         false},
        {"1,00\x89", "100\x89", false},
        {"1,00e5", "100e5", false},
        {"1,234 ", "1234 ", false},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(shown(r.text));
        const char *end = r.text + std::strlen(r.text);
        ParsedNumber usual, n, after;
        ASSERT_EQ(parse_usual(r.text, end, &usual), r.usual);
        EXPECT_EQ(reading_differs(r.text, r.after, &n), "");
        parsed(r.after, &after);
        if (r.usual) {
            EXPECT_EQ(form_differs(usual, after), "");
        }
    }
    // Random grouped numbers, a byte of some of them changed to one that a
    // group may not hold or a digit of a group dropped, each against its
    // digits with the commas removed (shown only when a check fails).
    std::mt19937_64 rng(20261221);
    const auto below = [&rng](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    const std::string odd = ",./:-+e \x8A\xFF";
    const int texts = cases_to_run("texts", 200000);
    for (int i = 0; i < texts; ++i) {
        std::string t(1 + below(3), '0');
        for (auto groups = below(7); groups > 0; --groups) t += ",000";
        for (char &c : t)
            if (c == '0') c = static_cast<char>('0' + below(10));
        if (below(2)) t[below(t.size())] = odd[below(odd.size())];
        if (below(4) == 0) t.erase(below(t.size()), 1);
        if (below(4) == 0) t += ".5";
        std::string removed;
        for (char c : t)
            if (c != ',') removed += c;
        ParsedNumber n, usual, any;
        ASSERT_EQ(reading_differs(t, removed, &n), "") << shown(t);
        const char *begin = t.data(), *end = begin + t.size();
        if (!parse_usual(begin, end, &usual)) continue;
        ASSERT_EQ(parse_any<Text::unquoted>(begin, end, &any), ST_OK) << shown(t);
        ASSERT_EQ(form_differs(usual, any), "") << shown(t);
    }
}

// A quoted column's integer read sixteen bytes at once: parse_grouped takes
// digits grouped in threes behind commas and nothing else, and gives the
// usual pass's form for every text it takes. It reads the sixteen bytes
// before the text's end, so each text stands at the end of a buffer whose
// bytes before it are those that could fool a check of whole words.
struct GroupedRow {
    const char *text;
    bool grouped; // parse_grouped takes it
};

// The text at the end of sixteen bytes of `before`, as a record would hold it.
std::string after_sixteen(std::string_view text, char before) {
    return std::string(16, before) + std::string(text);
}

// What parse_grouped gives differently from the usual pass on text, which
// stands at the end of s: "" when it does not take it, or takes it with the
// same form and the same 32-bit integer.
std::string grouped_differs(const std::string &s, std::size_t len) {
    const char *end = s.data() + s.size(), *p = end - len;
    ParsedNumber grouped, usual, narrow;
    if (!parse_grouped(p, end, &grouped)) return {};
    if (!parse_usual(p, end, &usual)) return "not usual";
    if (!parse_grouped<std::uint32_t>(p, end, &narrow)) return "narrow not taken";
    if (int_of(narrow) != int_of(usual) || narrow.mantissa != std::uint32_t(usual.mantissa))
        return "narrow";
    return form_differs(grouped, usual);
}

TEST(Numbers, GroupedWordsReadAsTheUsualPass) {
    const GroupedRow rows[] = {
        {"6,781,060", true},
        {"999", true},
        {"0", true},
        {"12,345", true},
        {"1,000", true},
        {"123,456,789,012", true}, // 15 bytes
        {",123", true},            // a comma first: the usual pass skips it too
        {"0,000", true},
        {"1,234,567,890,123", false}, // 17 bytes
        {"1234", false},              // a digit where a comma stands
        {"12345", false},
        {"1,2345", false},
        {"1,23", false},
        {"1,,234", false},
        {"785,405.297", false}, // a full stop, a sign, a slash where a comma stands
        {"1.234", false},
        {"1+234", false},
        {"1-234", false},
        {"1/234", false},
        {"1(234", false},
        {"1$234", false},
        {"-1,234", false}, // a sign
        {"+1,234", false},
        {"1,234.5", false},
        {"12.5", false},
        {"", false},
        {",", false},
        {",,", false},
        {"1,234 ", false},
        {" 1,234", false},
        {"1,2a4", false},
        {"1,23:", false},
        {"1,234\n", false},
        {"\"1,234\"", false},
        {"1,2\x8A"
         "4",
         false},
        {"1,\xFF"
         "34",
         false},
    };
    for (const auto &r : rows) {
        const std::size_t len = std::strlen(r.text);
        for (char before : {'0', ',', '9', '"', '\xFF'}) {
            const std::string s = after_sixteen(r.text, before);
            const char *end = s.data() + s.size();
            ParsedNumber n;
            EXPECT_EQ(parse_grouped(end - len, end, &n), r.grouped)
                << shown(r.text) << " after " << shown(std::string(1, before));
            EXPECT_EQ(grouped_differs(s, len), "")
                << shown(r.text) << " after " << shown(std::string(1, before));
        }
    }
    // Random grouped integers, taken, and random texts of the bytes near
    // them, each taken only as the usual pass reads it.
    std::mt19937_64 rng(20261221);
    const auto below = [&rng](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    const std::string bytes = "0123456789,.-+/ \"";
    const int texts = cases_to_run("texts", 50000);
    for (int i = 0; i < texts; ++i) {
        std::string t(1 + below(3), '0');
        for (auto groups = below(4); groups > 0; --groups) t += ",000";
        for (char &c : t)
            if (c == '0') c = static_cast<char>('0' + below(10));
        std::string s = after_sixteen(t, bytes[below(bytes.size())]);
        for (std::size_t j = 0; j < 16; ++j) s[j] = bytes[below(bytes.size())];
        const char *end = s.data() + s.size();
        ParsedNumber n;
        ASSERT_TRUE(parse_grouped(end - t.size(), end, &n)) << shown(t);
        ASSERT_EQ(grouped_differs(s, t.size()), "") << shown(t);
        std::string u(below(18), ' ');
        for (char &c : u) c = bytes[below(bytes.size())];
        s = after_sixteen(u, bytes[below(bytes.size())]);
        ASSERT_EQ(grouped_differs(s, u.size()), "") << shown(u);
    }
}

struct IntRow {
    const char *text;
    std::int32_t want;
};

TEST(Numbers, IntegerConversionWrapsIn32Bits) {
    const IntRow rows[] = {
        {"12", 12},
        {"12.7", 12},
        {" ", 0},
        {"-", 0},
        {".", 0},
        {"e", 0},
        {"--5", 0},
        {"5-3", 5},
        {"1 2", 1},
        {"1e3", 1},
        {".5", 0},
        {"+7", 7},
        {" 42 ", 42},
        {"\n 9", 9},
        {"-12", -12},
        {"+-1", 0},
        {"2147483647", 2147483647},
        {"2147483648", INT32_MIN},
        {"-2147483648", INT32_MIN},
        {"4294967297", 1},
        {"-4294967297", -1},
        {"99999999999999999999", 1661992959},
        {"000000000000000000000000000042", 42},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(shown(r.text));
        EXPECT_EQ(int_text(r.text), r.want);
    }
}

struct RealRow {
    const char *text;
    double want;
};

TEST(Numbers, RealConversionIsCorrectlyRoundedWithSignedLimits) {
    const RealRow rows[] = {
        {"12.7", 12.7},
        {"1e3", 1000.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"-.5", -0.5},
        {"+7", 7.0},
        {" 42 ", 42.0},
        {"-", 0.0},
        {".", 0.0},
        {"e", 0.0},
        {"--5", 0.0},
        {"- 5", 0.0},
        {"5-3", 5.0},
        {"1 2", 1.0},
        {"1e", 1.0},
        {"1e+", 1.0},
        {"1e2e3", 100.0},
        {"1E2", 100.0},
        {".e5", 0.0},
        {"-0", -0.0},
        {"-0.0e5", -0.0},
        {"1e40", 1e40},
        {"1e308", 1e308},
        {"1e400", inf},
        {"-1e400", -inf},
        {"1.7976931348623159e308", inf},
        {"17976931348623157081452742373170435679807056752584499659891747680315726078002853876058955"
         "86327668781715404589535143824642343213268894641827684675467035375169860499105765512820762"
         "45490090389328944075868508455133942304583236903222948165808559332123348274797826204144723"
         "168738177180919299881250404026184124858368",
         1.7976931348623157e308},
        {"1e-50", 1e-50},
        {"1e-310", 1e-310},
        {"4.9e-324", 4.9e-324},
        {"1e-400", 0.0},
        {"-1e-400", -0.0},
        {"0.000000000000000000000000000001e-400", 0.0},
        {"1000000000000000000000e-430", 0.0},
        {"0.00001e313", 1e308},
        {"1e99999999999999999999", inf},
        {"1e-99999999999999999999", 0.0},
        {"0e99999999999999999999", 0.0},
        {"0.1", 0.1},
        {"9007199254740993", 9007199254740992.0}, // ties to even
        {"2.2250738585072011e-308", 2.2250738585072011e-308},
        {"0.30000000000000004441", 0.30000000000000004441},
        {"123456789012345678901234567890e-20", 123456789012345678901234567890e-20},
        // Fractions that a double holds exactly, where the truncated product
        // cannot decide: 5^-q divides the digits.
        {"12.5", 12.5},
        {"3.0", 3.0},
        {"-0.75", -0.75},
        {"777.50", 777.5},
        {"0.0625e-3", 0.0000625},
        {"0.000000007450580596923828125", 0x1p-27},                       // 5^27 divides
        {"0.0000000037252902984619140625", 0x1p-28},                      // 20 digits
        {"4503599627370495.5", 4503599627370495.5},                       // 2^53 - 1 halves
        {"9007199254740991.5", 9007199254740992.0},                       // a tie, to even
        {"9007199254740993.0", 9007199254740992.0},                       // m past 2^53
        {"1.00000000000000011102230246251565404236316680908203125", 1.0}, // a tie
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(shown(r.text));
        EXPECT_TRUE(same_bits(r.want, real_text(r.text)));
    }
}

// sep is the separator of the layout: ',' calls the CSV_ exports, '\t' the TAB_ ones.
struct IntFieldRow {
    char sep;
    const char *rec;
    int n;
    int want;
    int st;
};

std::string named(char sep, const char *rec, int n) {
    return (sep == '\t' ? "TAB " : "CSV ") + shown(rec) + " field " + std::to_string(n);
}

TEST(Numbers, DelimitedIntegers) {
    const IntFieldRow rows[] = {
        {',', "\"1,234\",5", 1, 1234, ST_OK},
        {',', "\"1,234\",5", 2, 5, ST_OK},
        {',', "12.7", 1, 12, ST_OK},
        {',', " ", 1, 0, ST_OK},
        {',', "a,,c", 2, 0, ST_NODATA},
        {',', "\",,\"", 1, 0, ST_NODATA},
        {',', "12a", 1, 0, ST_NOTNUM},
        {',', "1\t2", 1, 0, ST_NOTNUM},
        {',', "12\r\n", 1, 12, ST_OK},    // the CR ends the line, not the number
        {',', "a\n1\r", 2, 0, ST_NOTNUM}, // ... but past the first line it is field text
        {',', "7\n", 1, 7, ST_OK},
        {',',
         "\xC2\xA0"
         "1",
         1, 0, ST_NOTNUM},
        {',', "2147483648", 1, INT32_MIN, ST_OK},
        {',', "4294967297", 1, 1, ST_OK},
        {',', "1,2", 3, 0, ST_NODATA}, // count + 1: an empty field
        {',', "1,2", 4, 0, ST_NOFIELD},
        {',', "1,2", 0, 0, ST_BADARG},
        {',', "1,2", INT_MIN, 0, ST_BADARG},
        {',', "", 1, 0, ST_NODATA},
        {',', "a\n1\n2", 2, 12, ST_OK}, // count + 1: the rest of the buffer, its LF dropped
        {',', "\"-7\",x", 1, -7, ST_OK},
        {',', "\"1,\"\"2\"", 1, 0, ST_NOTNUM}, // a doubled quote is a quote in the text
        {',', "x,\"000000000000000000000000000000000000000000000000000000000000000000000042\"", 2,
         42, ST_OK},
        {'\t', "1,234\t5", 1, 1234, ST_OK}, // a comma is a thousands comma here
        {'\t', "1,234\t-5", 2, -5, ST_OK},
        {'\t', "1,234\t5", 4, 0, ST_NOFIELD},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(named(r.sep, r.rec, r.n));
        const bool tab = r.sep == '\t';
        int i = 99, l = 99;
        EXPECT_EQ((tab ? TAB_iget : CSV_iget)(r.rec, &i, r.n), r.st);
        EXPECT_EQ(i, r.want);
        EXPECT_EQ((tab ? TAB_lget : CSV_lget)(r.rec, &l, r.n), r.st);
        EXPECT_EQ(l, r.want);
    }
}

// fwant, the single-precision result, is written out: a double beyond the
// float range, such as 1e40, becomes infinity.
struct RealFieldRow {
    char sep;
    const char *rec;
    int n;
    double want;
    float fwant;
    int st;
};

TEST(Numbers, DelimitedRealsAndTheirSinglePrecisionRounding) {
    const RealFieldRow rows[] = {
        {',', "12.7", 1, 12.7, 12.7f, ST_OK},
        {',', "\"1,234.5\",x", 1, 1234.5, 1234.5f, ST_OK},
        {',', "1,5", 1, 1.0, 1.0f, ST_OK},       // comma-separated: 1 and 5 are two fields
        {',', "\"1,5\"", 1, 15.0, 15.0f, ST_OK}, // thousands comma, not a decimal mark
        {',', "1e40", 1, 1e40, finf, ST_OK},
        {',', "1e400", 1, inf, finf, ST_OK},
        {',', "-1e400", 1, -inf, -finf, ST_OK},
        {',', "1e-50", 1, 1e-50, 0.0f, ST_OK},
        {',', "1e-310", 1, 1e-310, 0.0f, ST_OK},
        {',', "-0", 1, -0.0, -0.0f, ST_OK},
        {',', "3.4028235677973366e38", 1, 3.4028235677973366e38, finf,
         ST_OK}, // halfway past the largest float
        {',', "1e-45", 1, 1e-45, 1e-45f, ST_OK},
        {',', "x", 1, 0.0, 0.0f, ST_NOTNUM},
        {',', "a,,c", 2, 0.0, 0.0f, ST_NODATA},
        {',', "1,2", 4, 0.0, 0.0f, ST_NOFIELD},
        {',', "1,2", 0, 0.0, 0.0f, ST_BADARG},
        {',', "\"1,\"\"2\"", 1, 0.0, 0.0f, ST_NOTNUM},
        {',', "\"1,2\"\"\"", 1, 0.0, 0.0f, ST_NOTNUM},
        {',', "a\n1.5\n", 2, 1.5, 1.5f, ST_OK},
        {'\t', "12.7\t1", 1, 12.7, 12.7f, ST_OK},
        {'\t', "1\t1,5", 2, 15.0, 15.0f, ST_OK},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(named(r.sep, r.rec, r.n));
        const bool tab = r.sep == '\t';
        double d = 99;
        float f = 99;
        EXPECT_EQ((tab ? TAB_dget : CSV_dget)(r.rec, &d, r.n), r.st);
        EXPECT_TRUE(same_bits(r.want, d));
        EXPECT_EQ((tab ? TAB_fget : CSV_fget)(r.rec, &f, r.n), r.st);
        EXPECT_TRUE(same_bits(r.fwant, f));
    }
}

TEST(Numbers, ConversionIgnoresADecimalCommaLocale) {
    // glibc's names, then the Windows C runtime's.
    const char *names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8",
                           "German_Germany.1252"};
    std::string saved = std::setlocale(LC_ALL, nullptr);
    const char *set = nullptr;
    for (const char *name : names)
        if ((set = std::setlocale(LC_ALL, name))) break;
    if (!set)
        GTEST_SKIP() << "NO DECIMAL-COMMA LOCALE INSTALLED: the locale case is not tested here";
    ASSERT_EQ(std::localeconv()->decimal_point[0], ',');
    double d = 0, fixed = 0;
    float f = 0;
    int sd = CSV_dget("1.5", &d, 1);
    int sf = TAB_fget("1.5", &f, 1);
    int sx = FL_dget("12.5", &fixed, 1, 4, 1);
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(sd, ST_OK);
    EXPECT_EQ(d, 1.5);
    EXPECT_EQ(sf, ST_OK);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(sx, ST_OK);
    EXPECT_EQ(fixed, 1.25);
}

} // namespace

namespace {

// glibc's strtod is correctly rounded; in the C locale it is the reference for
// any text made only of the bytes that pass the check.
void expect_as_strtod(const std::string &text) {
    double want = std::strtod(text.c_str(), nullptr);
    ASSERT_TRUE(same_bits(want, real_text(text))) << shown(text);
}

// The exact decimal text of the midpoint between a finite double a >= 0 and the
// next double up (2^1024 above the largest), as d.ddd...e<exponent> with no
// trailing zero, worked out in integers so that it is the same on every target
// whatever its long double: a is m * 2^q, so the midpoint is (2m + 1) * 2^(q - 1),
// an integer when q >= 1 and otherwise (2m + 1) * 5^(1 - q) / 10^(1 - q).
std::string midpoint_text(double a) {
    const auto bits = std::bit_cast<std::uint64_t>(a);
    const int field = static_cast<int>(bits >> 52);
    std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
    int q = -1074;
    if (field > 0) {
        m |= std::uint64_t{1} << 52;
        q = field - 1075;
    }
    constexpr std::uint32_t limb = 1000000000;
    const std::uint64_t odd = 2 * m + 1; // below 2^54: two limbs of 10^9 or less
    std::vector<std::uint32_t> n = {static_cast<std::uint32_t>(odd % limb),
                                    static_cast<std::uint32_t>(odd / limb % limb),
                                    static_cast<std::uint32_t>(odd / limb / limb)};
    auto times = [&](std::uint64_t f) {
        std::uint64_t carry = 0;
        for (std::uint32_t &d : n) {
            const std::uint64_t v = d * f + carry;
            d = static_cast<std::uint32_t>(v % limb);
            carry = v / limb;
        }
        for (; carry; carry /= limb) n.push_back(static_cast<std::uint32_t>(carry % limb));
    };
    int k = q - 1, point = 0; // point: the digits after the decimal point
    if (k >= 0) {
        for (; k >= 30; k -= 30) times(std::uint64_t{1} << 30);
        times(std::uint64_t{1} << k);
    } else {
        point = -k;
        for (k = -k; k >= 13; k -= 13) times(1220703125); // 5^13
        std::uint64_t f = 1;
        for (; k > 0; --k) f *= 5;
        times(f);
    }
    while (n.size() > 1 && n.back() == 0) n.pop_back();
    std::string digits = std::to_string(n.back());
    for (std::size_t i = n.size() - 1; i-- > 0;) {
        const std::string d = std::to_string(n[i]);
        digits += std::string(9 - d.size(), '0') + d;
    }
    const int exponent = static_cast<int>(digits.size()) - 1 - point;
    while (digits.back() == '0') digits.pop_back();
    return digits.substr(0, 1) + "." + digits.substr(1) + "e" + std::to_string(exponent);
}

TEST(Numbers, MidpointTextIsExact) {
    EXPECT_EQ(midpoint_text(1.0), "1.00000000000000011102230246251565404236316680908203125e0");
    EXPECT_EQ(midpoint_text(0.1), "1.00000000000000012490009027033011079765856266021728515625e-1");
    EXPECT_EQ(midpoint_text(3.0), "3.0000000000000002220446049250313080847263336181640625e0");
    // 2^-1075, 752 significant digits.
    const std::string tiny = midpoint_text(0.0);
    EXPECT_EQ(tiny.substr(0, 24), "2.4703282292062327208828");
    EXPECT_EQ(tiny.size(), std::string("2.").size() + 751 + std::string("e-324").size());
    EXPECT_EQ(tiny.substr(tiny.size() - 10), "28125e-324");
}

TEST(Numbers, RealConversionMatchesACorrectlyRoundedReference) {
    std::mt19937_64 rng(20261220);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Random shapes: signs, leading zeros, a full stop anywhere, exponents near
    // the limits. A text is shown only when a check of it fails.
    const int texts = cases_to_run("texts", 20000);
    for (int i = 0; i < texts; ++i) {
        std::string t;
        if (pick(0, 3) == 0) t += pick(0, 1) ? '-' : '+';
        int digits = pick(1, pick(0, 9) == 0 ? 900 : 25);
        int dot = pick(-1, digits);
        for (int k = 0; k < digits; ++k) {
            if (k == dot) t += '.';
            t += static_cast<char>('0' + (k < 3 && pick(0, 2) == 0 ? 0 : pick(0, 9)));
        }
        if (pick(0, 1)) t += "e" + std::to_string(pick(-360, 340));
        expect_as_strtod(t);
    }
    // Fractions that a double holds exactly, m * 2^-k written out in k places
    // (m * 5^k, its digits), some with zeros after them, and the texts one
    // unit of their last place beside them.
    for (int i = 0; i < texts; ++i) {
        const int k = pick(1, 27);
        std::uint64_t five = 1;
        for (int j = 0; j < k; ++j) five *= 5;
        const std::uint64_t m =
            1 + rng() % (UINT64_MAX / five < (std::uint64_t{1} << 53) ? UINT64_MAX / five
                                                                      : std::uint64_t{1} << 53);
        std::string digits = std::to_string(m * five);
        if (digits.size() <= static_cast<std::size_t>(k))
            digits.insert(0, static_cast<std::size_t>(k) + 1 - digits.size(), '0');
        const std::string t = digits.insert(digits.size() - static_cast<std::size_t>(k), ".") +
                              std::string(static_cast<std::size_t>(pick(0, 1) * pick(0, 3)), '0');
        ASSERT_TRUE(same_bits(std::ldexp(static_cast<double>(m), -k), real_text(t))) << t;
        expect_as_strtod(t);
        std::string up = t, down = t;
        for (auto c = up.rbegin(); c != up.rend(); ++c) {
            if (*c == '.') continue;
            if (*c != '9') {
                ++*c;
                break;
            }
            *c = '0';
        }
        expect_as_strtod(up);
        for (auto c = down.rbegin(); c != down.rend() && m * five > 1; ++c) {
            if (*c == '.') continue;
            if (*c != '0') {
                --*c;
                break;
            }
            *c = '9';
        }
        expect_as_strtod(down);
    }
    // Exact midpoints between neighbouring doubles, the same padded with zeros,
    // and the texts just beside them. Their results are known without a
    // reference (whose own rounding of such texts may be wrong: Windows C
    // runtimes' is, for subnormals): a midpoint rounds to the neighbour with an
    // even last bit (past the largest double, to infinity), the text just above
    // it up, the text just below it down.
    const double edges[] = {0.0,
                            std::numeric_limits<double>::denorm_min(),
                            std::nextafter(std::numeric_limits<double>::min(), 0.0),
                            std::numeric_limits<double>::min(),
                            1.0,
                            std::numeric_limits<double>::max()};
    char buf[40];
    const int midpoints = cases_to_run("midpoints", 3000);
    for (int i = 0; i < midpoints; ++i) {
        const double a = i < int(std::size(edges))
                             ? edges[i]
                             : std::bit_cast<double>(rng() % 0x7FF0000000000000u);
        const double b = std::nextafter(a, inf);
        const double even = std::bit_cast<std::uint64_t>(a) % 2 ? b : a;
        const std::string exact = midpoint_text(a);
        const std::string::size_type e = exact.find('e');
        std::string cut = exact.substr(0, e);
        const std::string exp = exact.substr(e);
        ASSERT_TRUE(same_bits(even, real_text(exact))) << exact;
        const std::string padded = cut + std::string(e < 800 ? 800 - e : 0, '0') + exp;
        ASSERT_TRUE(same_bits(even, real_text(padded))) << exact << " padded";
        ASSERT_TRUE(same_bits(b, real_text(cut + "1" + exp))) << exact << " and a 1";
        if (cut.back() != '.') {
            cut.back() = static_cast<char>(cut.back() - 1);
            ASSERT_TRUE(same_bits(a, real_text(cut + "9999999" + exp))) << exact << " less";
        }
        std::snprintf(buf, sizeof buf, "%.17g", a);
        expect_as_strtod(buf);
    }
}

} // namespace
