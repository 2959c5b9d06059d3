// Built against an allocator that has no memory to give.
#include "colvane.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

// A numeric field is copied before it is converted; field 1 here is too long
// for any stack buffer, so the copy needs the heap. An integer field without
// quotes is read where it stands, so the integer exports get it quoted.
constexpr int long_field = 1 << 16;
const std::string long_record = std::string(long_field, '1') + ",3.5,7\t8";
const std::string long_quoted = "\"" + std::string(long_field - 2, '1') + "\",3.5,7\t8";

TEST(Scratch, NoMemoryGivesItsStatusAndZeroOutputs) {
    const char *rec = long_record.c_str();
    int i = 9;
    float f = 9;
    double d = 9;
    for (auto get : {CSV_iget, TAB_iget, CSV_lget, TAB_lget}) {
        i = 9;
        EXPECT_EQ(get(long_quoted.c_str(), &i, 1), ST_NOMEM);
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
    EXPECT_EQ(FL_iget(rec, &i, 1, long_field), ST_NOMEM);
    EXPECT_EQ(i, 0);
    i = 9;
    EXPECT_EQ(FL_lget(rec, &i, 1, long_field), ST_NOMEM);
    EXPECT_EQ(i, 0);
    f = 9;
    EXPECT_EQ(FL_fget(rec, &f, 1, long_field, 1), ST_NOMEM);
    EXPECT_EQ(f, 0.0f);
    d = 9;
    EXPECT_EQ(FL_dget(rec, &d, 1, long_field, 1), ST_NOMEM);
    EXPECT_EQ(d, 0.0);
}

// Short fields of a long record, and every field of a record of up to 4 KiB,
// are converted on the stack; lengths are measured without a copy.
TEST(Scratch, ShortFieldsAndRecordsUpTo4KiBNeedNoHeap) {
    const char *rec = long_record.c_str();
    int i = 0;
    double d = 0;
    EXPECT_EQ(CSV_len(rec, 1), long_field);
    EXPECT_EQ(TAB_len(rec, 1), long_field + 6);
    EXPECT_EQ(CSV_dget(rec, &d, 2), ST_OK);
    EXPECT_EQ(d, 3.5);
    EXPECT_EQ(TAB_iget(rec, &i, 2), ST_OK);
    EXPECT_EQ(i, 8);
    EXPECT_EQ(FL_iget(rec, &i, 1, 2), ST_OK);
    EXPECT_EQ(i, 11);
    std::uint32_t ones = 0;
    for (int k = 0; k < long_field; ++k) ones = ones * 10 + 1;
    EXPECT_EQ(CSV_iget(rec, &i, 1), ST_OK);
    EXPECT_EQ(i, static_cast<int>(ones));

    const std::string full = "\"" + std::string(4094, '9') + "\"";
    ASSERT_EQ(full.size(), 4096u);
    float f = 0;
    EXPECT_EQ(CSV_fget(full.c_str(), &f, 1), ST_OK);
    EXPECT_EQ(f, std::numeric_limits<float>::infinity());
    EXPECT_EQ(TAB_dget(full.c_str(), &d, 1), ST_OK);
    EXPECT_EQ(d, std::numeric_limits<double>::infinity());
    EXPECT_EQ(FL_dget(full.c_str(), &d, 1, 4096, 2), ST_OK);
    EXPECT_EQ(d, std::numeric_limits<double>::infinity());
    EXPECT_EQ(FL_dget(full.c_str(), &d, 2, 3, 2), ST_OK);
    EXPECT_EQ(d, 9.99);
    const std::string last = "1," + std::string(4094, '2');
    EXPECT_EQ(CSV_iget(last.c_str(), &i, 2), ST_OK);
    EXPECT_EQ(CSV_iget((last.substr(0, 4093) + "\n3").c_str(), &i, 3), ST_OK); // count + 1
    EXPECT_EQ(i, 3);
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
