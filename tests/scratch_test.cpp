// Built against an allocator that has no memory to give.
#include "colvane.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Long enough that no implementation can keep its scratch buffer on the stack.
const std::string long_record = "12,3.5\t7," + std::string(1 << 16, 'x');

TEST(Scratch, NoMemoryGivesItsStatusAndZeroOutputs) {
    const char *rec = long_record.c_str();
    int i = 9;
    float f = 9;
    double d = 9;
    EXPECT_EQ(CSV_len(rec, 1), ST_NOMEM);
    EXPECT_EQ(TAB_len(rec, 1), ST_NOMEM);
    for (auto get : {CSV_iget, TAB_iget, CSV_lget, TAB_lget}) {
        i = 9;
        EXPECT_EQ(get(rec, &i, 1), ST_NOMEM);
        EXPECT_EQ(i, 0);
    }
    for (auto get : {CSV_fget, TAB_fget}) {
        f = 9;
        EXPECT_EQ(get(rec, &f, 1), ST_NOMEM);
        EXPECT_EQ(f, 0.0f);
    }
    for (auto get : {CSV_dget, TAB_dget}) {
        d = 9;
        EXPECT_EQ(get(rec, &d, 1), ST_NOMEM);
        EXPECT_EQ(d, 0.0);
    }
    i = 9;
    EXPECT_EQ(FL_iget(rec, &i, 1, 2), ST_NOMEM);
    EXPECT_EQ(i, 0);
    i = 9;
    EXPECT_EQ(FL_lget(rec, &i, 1, 2), ST_NOMEM);
    EXPECT_EQ(i, 0);
    f = 9;
    EXPECT_EQ(FL_fget(rec, &f, 1, 2, 1), ST_NOMEM);
    EXPECT_EQ(f, 0.0f);
    d = 9;
    EXPECT_EQ(FL_dget(rec, &d, 1, 2, 1), ST_NOMEM);
    EXPECT_EQ(d, 0.0);
}

TEST(Scratch, TextAndCountNeedNoScratch) {
    char out[16];
    EXPECT_EQ(CSV_sget("12,3.5", out, 2), ST_OK);
    EXPECT_STREQ(out, "3.5");
    EXPECT_EQ(FL_sget("12,3.5", out, 1, 2), ST_OK);
    EXPECT_STREQ(out, "12");
    EXPECT_EQ(CSV_count("12,3.5"), 2);
}

} // namespace
