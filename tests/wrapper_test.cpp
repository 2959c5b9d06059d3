// SPDX-License-Identifier: MIT
// colvane.hpp against the C exports it wraps: each wrapper gives the export's
// result where the export returns ST_OK (a length or count for len and count)
// and an empty optional on every failure status.
#include "colvane.hpp"
#include "rows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace {

// Records whose fields differ by layout, field number, position and length,
// so that a wrapper calling the wrong export or passing its arguments in the
// wrong order gives another answer.
const char *const records[] = {
    "7,\"Tokyo, Station\",\"1,000\",22.75\n",
    "12\t3.5\t\"x\"\"y\"\t-4\r\n",
    "AB12 0012345\r\n",
    " 1.25,abc,,\"9\"",
    "",
};

TEST(Wrapper, DelimitedAgreesWithTheExports) {
    for (const char *r : records) {
        const std::string record = r;
        for (int n = 0; n <= 6; ++n) {
            SCOPED_TRACE(shown(r) + " field " + std::to_string(n));
            std::string buffer(record.size() + 1, '\0');
            int st = CSV_sget(r, buffer.data(), n);
            auto text = colvane::csv_text(record, n);
            ASSERT_EQ(text.has_value(), st == ST_OK);
            if (text) {
                EXPECT_EQ(*text, buffer.c_str());
            }
            st = TAB_sget(r, buffer.data(), n);
            text = colvane::tab_text(record, n);
            ASSERT_EQ(text.has_value(), st == ST_OK);
            if (text) {
                EXPECT_EQ(*text, buffer.c_str());
            }

            int length = CSV_len(r, n);
            EXPECT_EQ(colvane::csv_len(record, n).value_or(length), length);
            EXPECT_EQ(colvane::csv_len(record, n).has_value(), length >= 0);
            length = TAB_len(r, n);
            EXPECT_EQ(colvane::tab_len(record, n).value_or(length), length);
            EXPECT_EQ(colvane::tab_len(record, n).has_value(), length >= 0);

            int i = -1;
            st = CSV_iget(r, &i, n);
            EXPECT_EQ(colvane::csv_int(record, n), st == ST_OK ? std::optional(i) : std::nullopt);
            st = TAB_iget(r, &i, n);
            EXPECT_EQ(colvane::tab_int(record, n), st == ST_OK ? std::optional(i) : std::nullopt);
            float f = -1;
            st = CSV_fget(r, &f, n);
            EXPECT_EQ(colvane::csv_float(record, n), st == ST_OK ? std::optional(f) : std::nullopt);
            st = TAB_fget(r, &f, n);
            EXPECT_EQ(colvane::tab_float(record, n), st == ST_OK ? std::optional(f) : std::nullopt);
            double d = -1;
            st = CSV_dget(r, &d, n);
            EXPECT_EQ(colvane::csv_double(record, n),
                      st == ST_OK ? std::optional(d) : std::nullopt);
            st = TAB_dget(r, &d, n);
            EXPECT_EQ(colvane::tab_double(record, n),
                      st == ST_OK ? std::optional(d) : std::nullopt);
        }
        int count = CSV_count(r);
        EXPECT_EQ(colvane::csv_count(record), count >= 0 ? std::optional(count) : std::nullopt);
        count = TAB_count(r);
        EXPECT_EQ(colvane::tab_count(record), count >= 0 ? std::optional(count) : std::nullopt);
    }
}

TEST(Wrapper, FixedAgreesWithTheExports) {
    for (const char *r : records) {
        const std::string record = r;
        for (int pos = 0; pos <= 7; ++pos)
            for (int len = 0; len <= 9; ++len) {
                SCOPED_TRACE(shown(r) + " pos " + std::to_string(pos) + " len " +
                             std::to_string(len));
                std::string buffer(record.size() + 1, '\0');
                int st = FL_sget(r, buffer.data(), pos, len);
                auto text = colvane::fixed_text(record, pos, len);
                ASSERT_EQ(text.has_value(), st == ST_OK);
                if (text) {
                    EXPECT_EQ(*text, buffer.c_str());
                }
                int i = -1;
                st = FL_iget(r, &i, pos, len);
                EXPECT_EQ(colvane::fixed_int(record, pos, len),
                          st == ST_OK ? std::optional(i) : std::nullopt);
                for (int decimals : {-1, 0, 2, 9}) {
                    SCOPED_TRACE("decimals " + std::to_string(decimals));
                    float f = -1;
                    st = FL_fget(r, &f, pos, len, decimals);
                    EXPECT_EQ(colvane::fixed_float(record, pos, len, decimals),
                              st == ST_OK ? std::optional(f) : std::nullopt);
                    double d = -1;
                    st = FL_dget(r, &d, pos, len, decimals);
                    EXPECT_EQ(colvane::fixed_double(record, pos, len, decimals),
                              st == ST_OK ? std::optional(d) : std::nullopt);
                }
            }
    }
}

// The rows that the table above could pass by accident: a float that is not
// the double, a text that keeps bytes after its NUL, the default decimals.
TEST(Wrapper, ResultsThatShowTheirExport) {
    const std::string fixed = "AB12 0012345\r\n";
    EXPECT_EQ(colvane::fixed_float(fixed, 5, 8, 2), 123.45f);
    EXPECT_EQ(colvane::fixed_double(fixed, 5, 8, 2), 123.45);
    EXPECT_EQ(colvane::fixed_double(fixed, 5, 8), 12345.0);
    EXPECT_EQ(colvane::fixed_text(fixed, 1, 4), "AB12");
    EXPECT_EQ(colvane::fixed_text(fixed, 1, 4)->size(), 4u);
    EXPECT_EQ(colvane::fixed_int(fixed, 5, 9), std::nullopt); // reaches the CR
    const std::string csv = "7,\"Tokyo, Station\",\"1,000\",22.75\n";
    EXPECT_EQ(colvane::csv_len(csv, 2), 14);
    EXPECT_EQ(colvane::csv_len(csv, 9), std::nullopt);
    EXPECT_EQ(colvane::csv_text(csv, 2)->size(), 14u);
    EXPECT_EQ(colvane::tab_len("a\tbcd\n", 2), 3);
}

// A record given as a const char *, a std::string or a std::string_view reads
// the same; a view is read to its end and no further, although the bytes after
// it (here a second line, then its NUL) would change every answer.
TEST(Wrapper, EveryKindOfRecordReadsTheSame) {
    const char buffer[] = "7,\"Tokyo, Station\",\"1,000\",22.75\n8,9,10,11,12,13\n";
    const std::string line(buffer, std::strlen("7,\"Tokyo, Station\",\"1,000\",22.75\n"));
    const char *c_line = line.c_str();
    const std::string_view view(buffer, line.size());
    // Each call's result as text, so that one table holds them all.
    auto shown_as_text = [](auto result) -> std::optional<std::string> {
        if (!result) return std::nullopt;
        if constexpr (std::is_same_v<std::decay_t<decltype(*result)>, std::string>)
            return *result;
        else
            return std::to_string(*result);
    };
    auto call = [&](const std::string &what, const auto &record) {
        if (what == "csv_text 2") return shown_as_text(colvane::csv_text(record, 2));
        if (what == "csv_text 5") return shown_as_text(colvane::csv_text(record, 5));
        if (what == "csv_text 6") return shown_as_text(colvane::csv_text(record, 6));
        if (what == "csv_count") return shown_as_text(colvane::csv_count(record));
        if (what == "csv_len 2") return shown_as_text(colvane::csv_len(record, 2));
        if (what == "csv_int 3") return shown_as_text(colvane::csv_int(record, 3));
        if (what == "fixed_text 3 5") return shown_as_text(colvane::fixed_text(record, 3, 5));
        return shown_as_text(colvane::fixed_int(record, 34, 3)); // past the line's end
    };
    const std::pair<const char *, std::optional<std::string>> rows[] = {
        {"csv_text 2", "Tokyo, Station"},
        {"csv_text 5", ""},
        {"csv_text 6", std::nullopt},
        {"csv_count", "4"},
        {"csv_len 2", "14"},
        {"csv_int 3", "1000"},
        {"fixed_text 3 5", "Toky"},
        {"fixed_int 34 3", std::nullopt},
    };
    for (const auto &[what, expected] : rows) {
        SCOPED_TRACE(what);
        EXPECT_EQ(call(what, c_line), expected) << "const char *";
        EXPECT_EQ(call(what, line), expected) << "std::string";
        EXPECT_EQ(call(what, view), expected) << "std::string_view";
    }
}

// A null const char * is a failure, as the library makes it, with nothing
// read through it by the wrapper itself.
TEST(Wrapper, NullRecordIsAFailure) {
    const char *null = nullptr;
    EXPECT_EQ(colvane::csv_text(null, 1), std::nullopt);
    EXPECT_EQ(colvane::tab_len(null, 1), std::nullopt);
    EXPECT_EQ(colvane::csv_count(null), std::nullopt);
    EXPECT_EQ(colvane::fixed_text(null, 1, 3), std::nullopt);
    EXPECT_EQ(colvane::fixed_double(null, 1, 3, 1), std::nullopt);
}

// A text result holds the field's bytes, not a copy of the record's size: a
// short field of a long record keeps a short string.
TEST(Wrapper, TextTakesTheFieldsLengthNotTheRecords) {
    const std::string record =
        "a," + std::string(100, 'x') + "," + std::string(1 << 20, 'y') + "\n";
    struct Row {
        const char *what;
        std::optional<std::string> text;
        std::size_t length;
    };
    const Row rows[] = {
        {"csv_text 2", colvane::csv_text(record, 2), 100},
        {"tab_text 1", colvane::tab_text(std::string(100, 'x') + "\t" + record, 1), 100},
        {"fixed_text 3 100", colvane::fixed_text(record, 3, 100), 100},
        {"fixed_text 1 INT_MAX", colvane::fixed_text(record, 1, 2147483647), 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        if (row.length == 0) {
            EXPECT_EQ(row.text, std::nullopt);
            continue;
        }
        ASSERT_TRUE(row.text.has_value());
        EXPECT_EQ(row.text->size(), row.length);
        EXPECT_LT(row.text->capacity(), 1000u);
    }
}

} // namespace
