// SPDX-License-Identifier: MIT
// Delimited fields as numbers, for both separators. Input: a 32-bit field
// number, then the record.
#include "fuzz_input.h"

#include <cmath>
#include <string>
#include <string_view>

using namespace fuzz;

namespace {

struct Layout {
    int(COLVANE_CALL *sget)(const char *, char *, int);
    int(COLVANE_CALL *iget)(const char *, int *, int);
    int(COLVANE_CALL *lget)(const char *, int *, int);
    int(COLVANE_CALL *fget)(const char *, float *, int);
    int(COLVANE_CALL *dget)(const char *, double *, int);
    int(COLVANE_CALL *count)(const char *);
};

// The entries must follow the order of Layout's members: iget and lget have the same type, so the
// compiler would not notice them swapped.
constexpr Layout layouts[] = {{CSV_sget, CSV_iget, CSV_lget, CSV_fget, CSV_dget, CSV_count},
                              {TAB_sget, TAB_iget, TAB_lget, TAB_fget, TAB_dget, TAB_count}};

// Spaces, an optional sign and one to nine digits: text both conversions must
// read as the same whole number.
bool small_integer(std::string_view t) {
    // Commas are dropped first, so "1,234" counts as the four digits 1234.
    std::string s;
    for (char c : t)
        if (c != ',') s += c;
    std::size_t i = s.find_first_not_of(' ');
    if (i == std::string::npos) return false;
    if (s[i] == '+' || s[i] == '-') ++i;
    std::size_t digits = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) ++digits;
    // Nine digits always fit a 32-bit int. Requiring i at the end turns away "1.5", "12 " and
    // "1e3", while a lone sign fails for lack of digits.
    return digits >= 1 && digits <= 9 && i == s.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const Input in(data, size, 1);
    const char *r = in.rec.get();
    for (const Layout &l : layouts) {
        const int count = l.count(r);
        // A count below zero becomes 0, since casting it to size_t would give a huge span.
        const int fields = count > 0 ? count : 0;
        // Beside the raw argument, a record of 3 fields also tries a number from 0 to 5, which
        // reaches zero, the real fields and two past the last.
        for (int n : {in.args[0], fold(in.args[0], 0, static_cast<std::size_t>(fields) + 3)}) {
            TextOut out(in.size);
            const int text_st = l.sget(r, out.p.get(), n);
            const std::string_view text = out.text();
            // The text getter's status and text decide what all four numeric getters must return,
            // so they are tested against it.
            const int want = number_status(text_st, text);

            int i = 77, li = 77;
            const int st_i = l.iget(r, &i, n);
            FUZZ_CHECK(st_i == want);
            FUZZ_CHECK(l.lget(r, &li, n) == st_i && li == i);
            FUZZ_CHECK(st_i == ST_OK || i == 0);

            float f = 77;
            double d = 77;
            FUZZ_CHECK(l.fget(r, &f, n) == want);
            FUZZ_CHECK(l.dget(r, &d, n) == want);
            if (want != ST_OK) {
                FUZZ_CHECK(bits(f) == bits(0.0f) && bits(d) == bits(0.0));
                continue;
            }
            FUZZ_CHECK(!std::isnan(d));
            // The float must be the double rounded once, down to the sign of a zero.
            FUZZ_CHECK(bits(f) == bits(static_cast<float>(d)));
            // Only here are the integer and real conversions compared; for other texts, such as
            // fractions, this check asks nothing.
            if (small_integer(text)) FUZZ_CHECK(d == static_cast<double>(i));
        }
    }
    return 0;
}
