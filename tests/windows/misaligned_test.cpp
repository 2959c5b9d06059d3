// SPDX-License-Identifier: MIT
// Every kit that this processor runs, entered with the stack pointer at each
// 4-byte step below a 64-byte boundary, as a 32-bit caller may leave it: the
// routines give what they give when called as usual. A vector spilled to the
// stack with an aligned move would fault here.
#include "delimited.h"
#include "fixed.h"
#include "internal.h"
#include "kits.h"
#include "misaligned.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace colvane;

namespace {

// All calls below pass ',' as the delimiter, so the tab record is a single field to them. The
// others bring quoted commas, a doubled quote, 2147483648 (one past the largest int), 1e400
// (beyond a double) and an empty last field.
const char *const records[] = {
    "7,\"Tokyo, Station\",\"1,000\",22.75\r\n",
    "a\tb\t\"c\td\"\t-12.5e3\n",
    "\"x\"\"y, with a quote\",2147483648,1e400,",
};

// A record of several blocks whose quoted field crosses them.
std::string long_record() {
    // Each round adds 10 bytes, so the record is 3 + 400 + 7 = 410 bytes long, with a doubled
    // quote and a comma inside the quotes every time.
    std::string r = "1,\"";
    for (int i = 0; i < 40; ++i) r += "abc\"\"def, ";
    return r + "\",3.25\n";
}

// The ordinary call supplies the expected answer, and the same arguments then go through
// call_on_stack. Failing calls are compared too, so both outputs of a pair must start out equal.
TEST(Misaligned, EveryKitOnEveryStackOffsetGivesWhatItGivesAligned) {
    std::vector<std::string> recs(std::begin(records), std::end(records));
    recs.push_back(long_record());
    for (const Kit *k : kits_here()) {
        for (const std::string &r : recs) {
            const char *rec = r.c_str();
            std::vector<char> want(r.size() + 1), got(r.size() + 1);
            // Sixteen offsets, 0 to 60, cover every 4-byte position within 64 bytes. The offset
            // holds at the call itself, whatever the number of arguments pushed.
            for (unsigned offset = 0; offset < 64; offset += 4) {
                // No record has more than four comma-separated fields, so n = 5 also tries a field
                // past the end.
                for (int n = 1; n <= 5; ++n) {
                    SCOPED_TRACE(kit_name(*k) + " offset " + std::to_string(offset) + " n " +
                                 std::to_string(n) + " " + r);
                    // The kit is passed by reference, which at this level is its address, hence
                    // word(k) beside *k.
                    const std::uint32_t sget[] = {word(rec), word(got.data()), word(n), word(','),
                                                  word(k)};
                    int want_st = DLM_sget(rec, want.data(), n, ',', *k);
                    auto st = static_cast<int>(
                        call_on_stack(reinterpret_cast<const void *>(&DLM_sget), sget, 5, offset));
                    ASSERT_EQ(st, want_st);
                    ASSERT_STREQ(got.data(), want.data());

                    double d = 0, dw = 0;
                    const std::uint32_t dget[] = {word(rec), word(&d), word(n), word(','), word(k)};
                    want_st = DLM_dget(rec, &dw, n, ',', *k);
                    st = static_cast<int>(
                        call_on_stack(reinterpret_cast<const void *>(&DLM_dget), dget, 5, offset));
                    ASSERT_EQ(st, want_st);
                    // Comparing bytes tells -0.0 from 0.0 and lets identical NaNs match, which ==
                    // would not.
                    ASSERT_EQ(std::memcmp(&d, &dw, sizeof d), 0);

                    int v = 0, vw = 0;
                    const std::uint32_t iget[] = {word(rec), word(&v), word(n), word(','), word(k)};
                    want_st = DLM_iget(rec, &vw, n, ',', *k);
                    st = static_cast<int>(
                        call_on_stack(reinterpret_cast<const void *>(&DLM_iget), iget, 5, offset));
                    ASSERT_EQ(st, want_st);
                    ASSERT_EQ(v, vw);

                    const std::uint32_t len[] = {word(rec), word(n), word(','), word(k)};
                    // Going through int32_t keeps a negative result negative.
                    ASSERT_EQ(static_cast<std::ptrdiff_t>(static_cast<std::int32_t>(call_on_stack(
                                  reinterpret_cast<const void *>(&DLM_len), len, 4, offset))),
                              DLM_len(rec, n, ',', *k));

                    // The number pairs run from 1 and 4 to 5 and 8.
                    const std::uint32_t fixed[] = {word(rec), word(got.data()), word(n),
                                                   word(n + 3), word(k)};
                    want_st = FIX_sget(rec, want.data(), n, n + 3, *k);
                    st = static_cast<int>(
                        call_on_stack(reinterpret_cast<const void *>(&FIX_sget), fixed, 5, offset));
                    ASSERT_EQ(st, want_st);
                    ASSERT_STREQ(got.data(), want.data());
                }
                // Counting does not depend on n, so once per offset is enough.
                const std::uint32_t count[] = {word(rec), word(','), word(k)};
                ASSERT_EQ(static_cast<std::ptrdiff_t>(static_cast<std::int32_t>(call_on_stack(
                              reinterpret_cast<const void *>(&DLM_count), count, 3, offset))),
                          DLM_count(rec, ',', *k));
            }
        }
    }
}

} // namespace
