// SPDX-License-Identifier: MIT
// Delimited fields as text, their lengths and the field count, for both
// separators. Input: a 32-bit field number, then the record.
#include "fuzz_input.h"

#include <string_view>

using namespace fuzz;

namespace {

// Runs each input through the sget, len and count exports of both separators and checks the
// results against one another and, for simple records, against plain splitting. The count comes
// first because the status expected of sget depends on it; the text from sget then fixes what len
// must return.
struct Layout {
    char sep;
    int(COLVANE_CALL *sget)(const char *, char *, int);
    int(COLVANE_CALL *len)(const char *, int);
    int(COLVANE_CALL *count)(const char *);
};

constexpr Layout layouts[] = {{',', CSV_sget, CSV_len, CSV_count},
                              {'\t', TAB_sget, TAB_len, TAB_count}};

// Field n of a record without quotes or line ends: plain splitting.
std::string_view split_field(std::string_view rec, char sep, int n) {
    // For "a,b" and n = 3 the second search finds no separator, and the empty view matches the
    // empty field at count + 1.
    for (int k = 1; k < n; ++k) {
        std::size_t at = rec.find(sep);
        if (at == std::string_view::npos) return {};
        rec.remove_prefix(at + 1);
    }
    return rec.substr(0, rec.find(sep));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const Input in(data, size, 1);
    const char *r = in.rec.get();
    const std::string_view rec(r, in.size);
    // Quotes hide separators and line ends cut fields short, so plain splitting predicts the
    // result only without them.
    const bool plain = rec.find_first_of("\"\r\n") == std::string_view::npos;
    for (const Layout &l : layouts) {
        const int count = l.count(r);
        if (in.size == 0) {
            FUZZ_CHECK(count == ST_NODATA);
        } else {
            FUZZ_CHECK(count >= 1);
        }
        if (plain && in.size > 0) {
            std::size_t seps = 0;
            for (char c : rec) seps += c == l.sep;
            FUZZ_CHECK(static_cast<std::size_t>(count) == seps + 1);
        }
        // A negative status becomes 0 here, so the cast below cannot turn it into a huge size.
        const int fields = count > 0 ? count : 0;
        for (int n : {in.args[0], fold(in.args[0], 0, static_cast<std::size_t>(fields) + 3)}) {
            TextOut out(in.size);
            const int st = l.sget(r, out.p.get(), n);
            const std::string_view text = out.text();
            // Testing n < 1 first keeps n - 1 from overflowing at INT_MIN. With 3 fields, n = 4
            // expects ST_OK and n = 5 ST_NOFIELD.
            const int want = n < 1            ? ST_BADARG
                             : in.size == 0   ? ST_NODATA
                             : n - 1 > fields ? ST_NOFIELD
                                              : ST_OK;
            FUZZ_CHECK(st == want);
            FUZZ_CHECK(st == ST_OK || text.empty());
            FUZZ_CHECK(text.size() <= in.size);
            FUZZ_CHECK(text.find('\n') == std::string_view::npos);
            if (plain && st == ST_OK) FUZZ_CHECK(text == split_field(rec, l.sep, n));
            const int len = l.len(r, n);
            FUZZ_CHECK(st == ST_OK ? len == static_cast<int>(text.size()) : len == st);
        }
    }
    return 0;
}
