// SPDX-License-Identifier: MIT
// The delimited family. The requests (delimited.cpp, and the text's and the
// integer's here): field n >= 1 of a record separated by sep, as text, as its
// length, as a 32-bit integer, a float or a double; on failure the text output
// holds "" and a number 0, and the statuses are those of the CSV_ and TAB_
// exports (colvane.h).
// Their two entries to a record, inline here: its field count and the span of
// one of its fields, each on the kit it is handed. They check the arguments,
// take a short first field by a byte loop, and otherwise call the kit's walk
// (kits/walk.h, compiled in each kit's file). Inline, so that a request's
// first field, the usual one, costs no call before the kit's.
#pragma once

#include "internal.h"
#include "numbers.h"

#include <array>
#include <cstddef>

namespace colvane {

namespace delimited {

// The bytes that end a plain first field, besides the separator, or show that
// it is not plain.
inline constexpr std::array<bool, 256> first_field_stops = [] {
    std::array<bool, 256> t{};
    for (char c : {'\0', '\r', '\n', '"'}) t[static_cast<unsigned char>(c)] = true;
    return t;
}();

// Field 1 ends at the first separator or line end; when that comes within a
// few bytes and no quote before it, which is usual, a byte loop finds it
// sooner than a block walk, except for the text on some kits
// (Kit::first_field_by_block). It reads no byte past the NUL.
COLVANE_INLINE bool short_first_field(const char *rec, char sep, Span *f) {
    for (std::ptrdiff_t e = 0; e < 16; ++e) {
        const char c = rec[e];
        if (c != sep && !first_field_stops[static_cast<unsigned char>(c)]) continue;
        if (c == '"') return false;
        *f = Span{0, e - 1, e > 0};
        return true;
    }
    return false;
}

// ST_OK when field n of rec can be looked for, else the status of the request.
COLVANE_INLINE int field_arguments(const char *rec, int n) {
    if (!rec || n < 1) return ST_BADARG;
    return *rec == '\0' ? ST_NODATA : ST_OK;
}

} // namespace delimited

inline std::ptrdiff_t DLM_count(const char *rec, char sep, const Kit &k) {
    if (!rec) return ST_BADARG;
    if (*rec == '\0') return ST_NODATA;
    return k.count(rec, sep);
}

inline int DLM_field(const char *rec, int n, char sep, Span *f, const Kit &k) {
    if (const int st = delimited::field_arguments(rec, n); st != ST_OK) return st;
    if (n == 1 && delimited::short_first_field(rec, sep, f)) return ST_OK;
    return k.field(rec, n, sep, f);
}

namespace delimited {

// The number of field n, read from its span by convert: the output is cleared
// first, and a missing output is ST_BADARG before the record is read.
template <class T, class Convert>
COLVANE_INLINE int field_number(const char *rec, T *out, int n, char sep, const Kit &k,
                                Convert convert) {
    if (out) *out = T(0);
    if (!out) return ST_BADARG;
    Span s;
    const int st = DLM_field(rec, n, sep, &s, k);
    return st == ST_OK ? convert(s) : st;
}

} // namespace delimited

// Field n as a 32-bit integer: inline for the reason DLM_sget is (below); in
// the x86 DLL the call it saved took 7% of TAB_iget's time.
inline int DLM_iget(const char *rec, int *out, int n, char sep, const Kit &k) {
    return delimited::field_number(rec, out, n, sep, k,
                                   [&](const Span &s) { return span_int(rec, s, out, k); });
}

// Field n as text, checked here and then walked and unquoted by one routine
// of the kit (Kit::sget): inline, so that the export makes that call alone
// (32-bit x86 code pays for each call's arguments and saved registers).
inline int DLM_sget(const char *rec, char *out, int n, char sep, const Kit &k) {
    if (out) out[0] = '\0';
    if (!out) return ST_BADARG;
    if (const int st = delimited::field_arguments(rec, n); st != ST_OK) return st;
    if (Span s; n == 1 && !k.first_field_by_block && delimited::short_first_field(rec, sep, &s)) {
        if (s.first <= s.last) k.unquote(rec, s, out);
        return ST_OK;
    }
    return k.sget(rec, n, sep, out);
}

// delimited.cpp: the requests.
std::ptrdiff_t DLM_len(const char *rec, int n, char sep, const Kit &k);
int DLM_fget(const char *rec, float *out, int n, char sep, const Kit &k);
int DLM_dget(const char *rec, double *out, int n, char sep, const Kit &k);

} // namespace colvane
