// SPDX-License-Identifier: MIT
#include "differ.h"

#include "delimited.h"
#include "fixed.h"
#include "kits.h"
#include "oracle.h"
#include "parse.h"
#include "real.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace oracle {

namespace {

// Runs the library's routines and the reference's on the same record and returns a short
// description of the first mismatch, or an empty string. The separator-based and fixed-position
// comparisons each take the expected result from the reference once per query shape, then hold the
// routines of one kit against it. Only when that kit is the very object kit_best() returns do they
// also compare the exported functions, which take no kit argument. Text results go into buffers
// prefilled with the guard byte, so a write beyond the permitted area shows up afterwards. A last
// step compares number parsing on the whole record.
constexpr char guard = '\x5A';

std::string sep_name(char sep) { return sep == ',' ? "CSV" : "TAB"; }

// Reals are compared by bit pattern because == would accept 0.0 against -0.0 and would reject a
// NaN against an identical NaN. Integral types of either size fall through to ==.
template <class T>
bool same(T a, T b) {
    if constexpr (sizeof(T) == 8 && !std::is_integral_v<T>)
        return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
    else if constexpr (sizeof(T) == 4 && !std::is_integral_v<T>)
        return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
    else
        return a == b;
}

// Text outputs: the same status and text, and no byte written past the
// record's length plus one.
struct TextOut {
    std::vector<char> buf;
    // For len 5 the buffer has 22 bytes: indexes 0 to 5 may hold text and its NUL, and 6 to 21
    // must still be guard bytes when the call returns.
    explicit TextOut(std::size_t len) : buf(len + 1 + 16, guard) {}
    bool guarded(std::size_t len) const {
        for (std::size_t i = len + 1; i < buf.size(); ++i)
            if (buf[i] != guard) return false;
        return true;
    }
};

// Checks go from status to text to guard bytes, and the first failure is the one described. strcmp
// stops at the NUL, so bytes between the terminator and index len are free to differ. Only the
// library's buffer has its guard bytes checked, not the reference's.
std::string compare_text(const char *what, std::size_t len, int st, const TextOut &got, int want_st,
                         const TextOut &want) {
    if (st != want_st)
        return std::string(what) + ": status " + std::to_string(st) + ", want " +
               std::to_string(want_st);
    if (std::strcmp(got.buf.data(), want.buf.data()) != 0)
        return std::string(what) + ": text differs";
    if (!got.guarded(len)) return std::string(what) + ": wrote past the record's length + 1";
    return {};
}

template <class T>
std::string compare_number(const char *what, int st, T got, int want_st, T want) {
    if (st != want_st)
        return std::string(what) + ": status " + std::to_string(st) + ", want " +
               std::to_string(want_st);
    if (!same(got, want)) return std::string(what) + ": value differs";
    return {};
}

// A number getter against its reference: the same status and the same value.
template <class T, class Got, class Want>
std::string same_number(const std::string &what, Got got, Want want) {
    // Both outputs start at the same non-zero value. The reference sets its output to 0 before it
    // validates anything, so a routine that fails and leaves 7 behind is reported even when the
    // statuses agree.
    T g = 7, w = 7;
    int gs = got(&g), ws = want(&w);
    return compare_number(what.c_str(), gs, g, ws, w);
}

// The span of field n on kit k against the reference's: the same status, and
// the same bytes where the field is not empty; a plain span holds no quote and
// no LF, a bare one holds them only as its first and last bytes, quotes, and
// one of one line holds no LF.
std::string same_span(const char *rec, int n, char sep, const colvane::Kit &k) {
    const std::string what = sep_name(sep) + " DLM_field on " + kit_name(k);
    // The bounds start at -7, which is no valid index, so a routine that returns ST_OK without
    // setting them does not pass for a real field.
    colvane::Span got{-7, -7};
    std::ptrdiff_t first = -7, last = -7;
    const int st = colvane::DLM_field(rec, n, sep, &got, k);
    if (st != DLM_field(rec, n, sep, &first, &last)) return what + ": status";
    // After an equal failure status the bounds carry no meaning and are not compared.
    if (st != ST_OK) return {};
    // Empty spans need only agree on being empty, not on their bounds. Field 2 of "a,,b" is first
    // 2, last 1 in the reference, and any other pair with first > last is accepted.
    if ((got.first > got.last) != (first > last)) return what + ": emptiness";
    if (first <= last && (got.first != first || got.last != last)) return what + ": bytes";
    for (std::ptrdiff_t i = got.first; got.plain && i <= got.last; ++i)
        if (rec[i] == '"' || rec[i] == '\n') return what + ": plain span holds a quote or LF";
    // A bare span needs two separate quote bytes, so a lone quote (last equal to first) and an
    // empty span are both rejected, as is a span flagged plain as well.
    if (got.bare &&
        (got.plain || got.last - got.first < 1 || rec[got.first] != '"' || rec[got.last] != '"'))
        return what + ": bare span without its two quotes";
    for (std::ptrdiff_t i = got.first + 1; got.bare && i < got.last; ++i)
        if (rec[i] == '"' || rec[i] == '\n') return what + ": bare span holds a quote or LF inside";
    for (std::ptrdiff_t i = got.first; got.one_line && i <= got.last; ++i)
        if (rec[i] == '\n') return what + ": span of one line holds an LF";
    return {};
}

// The delimited routines on kit k against the reference; on the best kit the
// exports too.
std::string delimited(const char *rec, std::size_t len, int n, char sep, const colvane::Kit &k) {
    // The test is on the kit's address, so a copy of the best kit would not trigger the export
    // comparison.
    const bool csv = sep == ',', exports = &k == &colvane::kit_best();
    std::string d, name = sep_name(sep) + " on " + kit_name(k);
    // Keeps the first difference only. The argument is evaluated before the call, so the later
    // routines still run after a mismatch has been found.
    auto check = [&](std::string r) {
        if (d.empty() && !r.empty()) d = r;
    };
    if (colvane::DLM_count(rec, sep, k) != DLM_count(rec, sep)) check(name + " DLM_count");
    check(same_span(rec, n, sep, k));
    if (colvane::DLM_len(rec, n, sep, k) != DLM_len(rec, n, sep)) check(name + " DLM_len");

    // A buffer sized from the record is enough for any field, since unquoting drops bytes and
    // never adds them.
    TextOut got(len), want(len);
    int want_st = DLM_sget(rec, want.buf.data(), n, sep);
    int st = colvane::DLM_sget(rec, got.buf.data(), n, sep, k);
    check(compare_text((name + " DLM_sget").c_str(), len, st, got, want_st, want));

    // These reference getters serve both the kit routines and the exports below, which keeps the
    // two comparisons on identical arguments.
    auto want_int = [&](int *v) { return DLM_iget(rec, v, n, sep); };
    auto want_float = [&](float *v) { return DLM_fget(rec, v, n, sep); };
    auto want_double = [&](double *v) { return DLM_dget(rec, v, n, sep); };
    check(same_number<int>(
        name + " DLM_iget", [&](int *v) { return colvane::DLM_iget(rec, v, n, sep, k); },
        want_int));
    check(same_number<float>(
        name + " DLM_fget", [&](float *v) { return colvane::DLM_fget(rec, v, n, sep, k); },
        want_float));
    check(same_number<double>(
        name + " DLM_dget", [&](double *v) { return colvane::DLM_dget(rec, v, n, sep, k); },
        want_double));
    if (!exports) return d;

    name = sep_name(sep);
    // The exports return int while the reference counts in ptrdiff_t, so the expected value goes
    // through narrow: a result above INT_MAX becomes ST_TOOLONG, and smaller ones, negative
    // statuses included, are unchanged.
    if ((csv ? CSV_count(rec) : TAB_count(rec)) != narrow(DLM_count(rec, sep)))
        check(name + "_count");
    if ((csv ? CSV_len : TAB_len)(rec, n) != narrow(DLM_len(rec, n, sep))) check(name + "_len");
    // A fresh buffer, because the earlier one already holds the right text and would hide an
    // export that writes nothing.
    TextOut e(len);
    st = (csv ? CSV_sget : TAB_sget)(rec, e.buf.data(), n);
    check(compare_text((name + "_sget").c_str(), len, st, e, want_st, want));
    check(same_number<int>(
        name + "_iget", [&](int *v) { return (csv ? CSV_iget : TAB_iget)(rec, v, n); }, want_int));
    // The lget forms are held to the iget reference, as the reference's own lget simply forwards
    // to it.
    check(same_number<int>(
        name + "_lget", [&](int *v) { return (csv ? CSV_lget : TAB_lget)(rec, v, n); }, want_int));
    check(same_number<float>(
        name + "_fget", [&](float *v) { return (csv ? CSV_fget : TAB_fget)(rec, v, n); },
        want_float));
    check(same_number<double>(
        name + "_dget", [&](double *v) { return (csv ? CSV_dget : TAB_dget)(rec, v, n); },
        want_double));
    return d;
}

// The fixed-position routines on kit k against the reference; on the best kit
// the exports too.
std::string fixed(const char *rec, std::size_t len, const Query &q, const colvane::Kit &k) {
    std::string d;
    const std::string on = " on " + kit_name(k);
    auto check = [&](std::string r) {
        if (d.empty() && !r.empty()) d = r;
    };
    const int pos = q.pos, width = q.len, dec = q.decimals;
    TextOut want(len);
    int want_st = oracle::FL_sget(rec, want.buf.data(), pos, width);
    auto want_int = [&](int *v) { return oracle::FL_iget(rec, v, pos, width); };
    // The decimals reach only the real getters. The reference answers ST_BADARG when they are
    // negative or exceed the width, but only once the text itself was extracted.
    auto want_float = [&](float *v) { return oracle::FL_fget(rec, v, pos, width, dec); };
    auto want_double = [&](double *v) { return oracle::FL_dget(rec, v, pos, width, dec); };

    TextOut got(len);
    int st = colvane::FIX_sget(rec, got.buf.data(), pos, width, k);
    check(compare_text(("FIX_sget" + on).c_str(), len, st, got, want_st, want));
    check(same_number<int>(
        "FIX_iget" + on, [&](int *v) { return colvane::FIX_iget(rec, v, pos, width, k); },
        want_int));
    check(same_number<float>(
        "FIX_fget" + on, [&](float *v) { return colvane::FIX_fget(rec, v, pos, width, dec, k); },
        want_float));
    check(same_number<double>(
        "FIX_dget" + on, [&](double *v) { return colvane::FIX_dget(rec, v, pos, width, dec, k); },
        want_double));
    // Unquoting the same span, wherever the record holds it, and its length.
    std::ptrdiff_t first = std::ptrdiff_t{pos} - 1, last = first + width - 1;
    // Positions count from 1 and spans from 0 with both ends included: pos 3, width 4 gives first
    // 2, last 5.
    TextOut g(len), w(len);
    // The gate is span_copy's result, not FL_sget's status, and it is slightly wider. With a
    // 5-byte record, pos 3 and width 4, FL_sget reports ST_NODATA, yet span_copy accepts last 5,
    // the index of the NUL.
    if (span_copy(rec, w.buf.data(), first, last) == 0) {
        const colvane::Span s{first, last};
        const std::size_t n = k.unquote(rec, s, g.buf.data());
        // unquote returns a length rather than a status, so 0 is passed on both sides and only
        // text and guard bytes are compared.
        check(compare_text(("unquote" + on).c_str(), len, 0, g, 0, w));
        // The returned length must match the text as strlen sees it, so a NUL at the span's end
        // may not be counted.
        if (n != std::strlen(w.buf.data())) check("unquote" + on + ": length");
        // unquoted_length writes no text and must predict exactly what unquote reported.
        if (k.unquoted_length(rec, s) != n) check("unquoted_length" + on);
    }
    if (&k != &colvane::kit_best()) return d;

    TextOut e(len);
    // The leading :: is essential. Inside namespace oracle a plain FL_sget would find the
    // reference, which would then be compared with itself.
    st = ::FL_sget(rec, e.buf.data(), pos, width);
    check(compare_text("FL_sget", len, st, e, want_st, want));
    check(same_number<int>(
        "FL_iget", [&](int *v) { return ::FL_iget(rec, v, pos, width); }, want_int));
    check(same_number<int>(
        "FL_lget", [&](int *v) { return ::FL_lget(rec, v, pos, width); }, want_int));
    check(same_number<float>(
        "FL_fget", [&](float *v) { return ::FL_fget(rec, v, pos, width, dec); }, want_float));
    check(same_number<double>(
        "FL_dget", [&](double *v) { return ::FL_dget(rec, v, pos, width, dec); }, want_double));
    return d;
}

} // namespace

// The text read once as number text, with its commas, against the reference's
// check and its conversions of the text without them.
std::string number_differences(const char *text) {
    // num_check strips commas in place, so it gets a copy, while parse_number below reads the
    // untouched text. "1,234.5" becomes "1234.5" here.
    std::string vetted = text;
    const int want_st = num_check(vetted.data());
    colvane::ParsedNumber n;
    const int st =
        colvane::parse_number<colvane::Text::unquoted>(text, text + std::strlen(text), &n);
    if (st != want_st) return "parse_number";
    // Text that both sides refuse has no value to compare.
    if (want_st != ST_OK) return {};
    // Both conversions start from the one parsed number but differ in reach: for "1.5e3" the
    // reference integer is 1 and the real 1500. Integers wrap at 32 bits, so "4294967297" must
    // give 1.
    if (colvane::int_of(n) != num_int(vetted.c_str())) return "int_of";
    if (!same(colvane::real_of(n), num_real(vetted.c_str()))) return "real_of";
    return {};
}

// Both separators are tried on every record, whatever it contains, and each later group runs only
// if the earlier ones agreed. The final number check ignores the query and the kit and treats the
// entire record as one number.
std::string differences(const char *rec, const Query &q, const colvane::Kit &k) {
    std::size_t len = std::strlen(rec);
    std::string d = delimited(rec, len, q.n, ',', k);
    if (d.empty()) d = delimited(rec, len, q.n, '\t', k);
    if (d.empty()) d = fixed(rec, len, q, k);
    if (d.empty()) d = number_differences(rec);
    return d;
}

} // namespace oracle
