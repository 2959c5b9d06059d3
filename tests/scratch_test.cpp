// SPDX-License-Identifier: MIT
// Built against an allocator that has no memory to give.
#include "colvane.h"
#include "rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

// A numeric field with quotes is copied before it is converted; field 1 here
// is too long for any stack buffer, so the copy needs the heap. A delimited
// field without quotes is read where it stands, so the delimited exports get
// it quoted; a fixed-position field as long is copied whatever it holds.
// (run_of is not constexpr, so that the compiler does not try to build the
// 64 KiB strings as constants: that alone took it seconds.)
constexpr int long_field = 1 << 16;
std::string run_of(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }
const std::string long_record = run_of('1', long_field) + ",3.5,7\t8";
const std::string long_quoted = "\"" + run_of('1', long_field - 2) + "\",3.5,7\t8";

// One numeric export, its output set to 9 first and read back as a double:
// the field numbered at of a delimited record, or the fixed field at position
// at of length len (the reals with the template's number of decimals). The
// exports are template arguments as they are, whatever their calling convention.
template <typename T, auto get>
int field(const char *rec, int at, int, double &got) {
    T v = 9;
    int st = get(rec, &v, at);
    got = static_cast<double>(v);
    return st;
}

template <auto get>
int fixed(const char *rec, int at, int len, double &got) {
    int v = 9;
    int st = get(rec, &v, at, len);
    got = v;
    return st;
}

template <typename T, auto get, int decimals>
int fixed(const char *rec, int at, int len, double &got) {
    T v = 9;
    int st = get(rec, &v, at, len, decimals);
    got = static_cast<double>(v);
    return st;
}

struct Row {
    const char *what;
    const char *rec;
    int (*call)(const char *rec, int at, int len, double &got);
    int at, len; // len 0 for the delimited exports
    int st;
    double want;
};

void run(const Row &row) {
    SCOPED_TRACE(std::string(row.what) + " at " + std::to_string(row.at) +
                 (row.len ? " len " + std::to_string(row.len) : "") + " of " +
                 shown(std::string(row.rec).substr(0, 12)) + "...");
    double got = 7;
    EXPECT_EQ(row.call(row.rec, row.at, row.len, got), row.st);
    EXPECT_EQ(got, row.want);
}

TEST(Scratch, NoMemoryGivesItsStatusAndZeroOutputs) {
    const char *rec = long_record.c_str();
    const char *quoted = long_quoted.c_str();
    const Row rows[] = {
        {"CSV_iget", quoted, field<int, CSV_iget>, 1, 0, ST_NOMEM, 0},
        {"TAB_iget", quoted, field<int, TAB_iget>, 1, 0, ST_NOMEM, 0},
        {"CSV_lget", quoted, field<int, CSV_lget>, 1, 0, ST_NOMEM, 0},
        {"TAB_lget", quoted, field<int, TAB_lget>, 1, 0, ST_NOMEM, 0},
        {"CSV_fget", quoted, field<float, CSV_fget>, 1, 0, ST_NOMEM, 0},
        {"TAB_fget", quoted, field<float, TAB_fget>, 1, 0, ST_NOMEM, 0},
        {"CSV_dget", quoted, field<double, CSV_dget>, 1, 0, ST_NOMEM, 0},
        {"TAB_dget", quoted, field<double, TAB_dget>, 1, 0, ST_NOMEM, 0},
        {"FL_iget", rec, fixed<FL_iget>, 1, long_field, ST_NOMEM, 0},
        {"FL_lget", rec, fixed<FL_lget>, 1, long_field, ST_NOMEM, 0},
        {"FL_fget", rec, fixed<float, FL_fget, 1>, 1, long_field, ST_NOMEM, 0},
        {"FL_dget", rec, fixed<double, FL_dget, 1>, 1, long_field, ST_NOMEM, 0},
    };
    for (const Row &row : rows) run(row);
}

// Short fields of a long record, and every field of a record of up to 4 KiB,
// are converted on the stack; lengths are measured without a copy.
TEST(Scratch, ShortFieldsAndRecordsUpTo4KiBNeedNoHeap) {
    const char *rec = long_record.c_str();
    EXPECT_EQ(CSV_len(rec, 1), long_field);
    EXPECT_EQ(TAB_len(rec, 1), long_field + 6);

    // Integers wrap in 32 bits: a run of one digit is its value modulo 2^32.
    auto repeated = [](char digit, int count) {
        std::uint32_t v = 0;
        for (int k = 0; k < count; ++k) v = v * 10 + static_cast<std::uint32_t>(digit - '0');
        return static_cast<int>(v);
    };
    const double inf = std::numeric_limits<double>::infinity();
    const std::string full = "\"" + std::string(4094, '9') + "\"";
    ASSERT_EQ(full.size(), 4096u);
    const std::string last = "1," + std::string(4094, '2');
    const std::string next_line = last.substr(0, 4093) + "\n3";
    const Row rows[] = {
        {"CSV_dget", rec, field<double, CSV_dget>, 2, 0, ST_OK, 3.5},
        {"TAB_iget", rec, field<int, TAB_iget>, 2, 0, ST_OK, 8},
        {"FL_iget", rec, fixed<FL_iget>, 1, 2, ST_OK, 11},
        {"CSV_iget", rec, field<int, CSV_iget>, 1, 0, ST_OK, repeated('1', long_field)},
        {"CSV_dget", rec, field<double, CSV_dget>, 1, 0, ST_OK, inf},
        {"CSV_fget", rec, field<float, CSV_fget>, 1, 0, ST_OK, inf},
        {"CSV_fget", full.c_str(), field<float, CSV_fget>, 1, 0, ST_OK, inf},
        {"TAB_dget", full.c_str(), field<double, TAB_dget>, 1, 0, ST_OK, inf},
        {"FL_dget", full.c_str(), fixed<double, FL_dget, 2>, 1, 4096, ST_OK, inf},
        {"FL_dget", full.c_str(), fixed<double, FL_dget, 2>, 2, 3, ST_OK, 9.99},
        {"CSV_iget", last.c_str(), field<int, CSV_iget>, 2, 0, ST_OK, repeated('2', 4094)},
        {"CSV_iget", next_line.c_str(), field<int, CSV_iget>, 3, 0, ST_OK, 3}, // count + 1
    };
    for (const Row &row : rows) run(row);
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
