// SPDX-License-Identifier: MIT
// colvane.hpp against the C exports it wraps: each wrapper gives the export's
// result where the export returns ST_OK (a length or count for len and count)
// and an empty optional on every failure status.
#include "colvane.hpp"
#include "rows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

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

} // namespace
