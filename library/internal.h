// SPDX-License-Identifier: MIT
// Internal routines of Colvane, shared by the exports and the tests.
//
// The road of a request, one file a stage:
//   exports.cpp    an export binds its separator and calls its request;
//   requests.cpp   the request asks for the field's span, then hands the span
//                  to a copy or a conversion;
//   scanner.cpp    the span of a delimited field (fixed.cpp: of a fixed one);
//   extract.h      the span's text, unquoted;
//   numbers.cpp    the span's text vetted and converted to a number, with
//                  decimal.cpp and fast_real.cpp for the reals.
//
// The routines that read a record take the kit that reads its blocks (kit.h);
// the requests default to the kit chosen when the library was loaded, and the
// tests pass each kit in turn.
#pragma once

#include "colvane.h"
#include "kit.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace colvane {

inline constexpr char comma = 44;
inline constexpr char tab = 9;
inline constexpr char quote = 34;

// scanner.cpp: a kit's walks over a record and its copier, compiled for its
// instructions. The separator is never a quote, CR, LF or NUL.
struct Span;
struct Kit {
    const char *name;
    std::ptrdiff_t (*count)(const char *rec, char sep);
    // The span of field n >= 1 of a non-empty record: ST_OK or ST_NOFIELD.
    int (*field)(const char *rec, std::ptrdiff_t n, char sep, Span *f);
    // The record's length, or limit when it has at least limit bytes.
    std::size_t (*length_within)(const char *rec, std::size_t limit);
    // The first quote or LF of p..end - 1, or end; every byte there belongs to
    // the record.
    const char *(*next_stop)(const char *p, const char *end);
    // unquote and unquoted_length below.
    std::size_t (*copy)(const char *src, const Span &s, char *dst);
    std::size_t (*copy_length)(const char *src, const Span &s);
};
// The fastest kit that this build has and this processor runs, chosen once.
const Kit &kit_best();
// Every kit of this build, slowest first, and whether this processor runs it.
std::span<const Kit *const> kits_built();
bool kit_runs(const Kit &k);

// The bytes src[first..last] of a field (first > last for an empty field).
// plain: they hold no quote and no LF, so the field's text is those bytes as
// they stand.
struct Span {
    std::ptrdiff_t first, last;
    bool plain = false;
};

// scanner.cpp: the field count, or ST_BADARG or ST_NODATA.
std::ptrdiff_t DLM_count(const char *rec, char sep, const Kit &k = kit_best());

// The bytes that end a plain first field, besides the separator, or show that
// it is not plain.
inline constexpr std::array<bool, 256> first_field_stops = [] {
    std::array<bool, 256> t{};
    for (char c : {'\0', '\r', '\n', quote}) t[static_cast<unsigned char>(c)] = true;
    return t;
}();

// Field 1 ends at the first separator or line end; when that comes within a
// few bytes and no quote before it, which is usual, a byte loop finds it
// sooner than a block walk. It reads no byte past the NUL.
inline bool short_first_field(const char *rec, char sep, Span *f) {
    for (std::ptrdiff_t e = 0; e < 16; ++e) {
        const char c = rec[e];
        if (c != sep && !first_field_stops[static_cast<unsigned char>(c)]) continue;
        if (c == quote) return false;
        *f = Span{0, e - 1, e > 0};
        return true;
    }
    return false;
}

// The span of field n: ST_OK, ST_BADARG, ST_NODATA or ST_NOFIELD.
inline int DLM_field(const char *rec, int n, char sep, Span *f, const Kit &k = kit_best()) {
    if (!rec || n < 1) return ST_BADARG;
    if (*rec == '\0') return ST_NODATA;
    if (n == 1 && short_first_field(rec, sep, f)) return ST_OK;
    return k.field(rec, n, sep, f);
}

// fixed.cpp: the span of the field of len bytes from position pos: ST_OK,
// ST_BADARG or ST_NODATA.
int fixed_span(const char *rec, int pos, int len, Span *f, const Kit &k);

// The kit's copier (extract.h), for 0 <= s.first <= s.last <= strlen(src):
// unquote writes the field's text and a NUL and returns the text's length;
// unquoted_length counts the same without writing.
inline std::size_t unquote(const char *src, const Span &s, char *dst, const Kit &k) {
    return k.copy(src, s, dst);
}
inline std::size_t unquoted_length(const char *src, const Span &s, const Kit &k) {
    return k.copy_length(src, s);
}

// numbers.cpp: the number in the span of a field (first > last: the empty
// field): ST_OK with *out set, ST_NODATA, ST_NOTNUM or ST_NOMEM, leaving *out
// as it was on failure.
int span_int(const char *src, const Span &s, std::int32_t *out, const Kit &k);
int span_real(const char *src, const Span &s, double *out, const Kit &k);
// The stages of a number, for the tests: the integer of the bytes p..end - 1,
// vetted, with thousands commas skipped (the same statuses); the vetting of a
// text, which removes its commas; the real of a vetted text; and a real scaled
// down by 10^k, for implied decimals.
int int_of(const char *p, const char *end, std::int32_t *out);
int num_check(char *text);
double num_real(const char *text);
double scale_down(double v, int k);

// requests.cpp: what the exports ask for.
int DLM_sget(const char *rec, char *out, int n, char sep, const Kit &k = kit_best());
std::ptrdiff_t DLM_len(const char *rec, int n, char sep, const Kit &k = kit_best());
int DLM_iget(const char *rec, int *out, int n, char sep, const Kit &k = kit_best());
int DLM_fget(const char *rec, float *out, int n, char sep, const Kit &k = kit_best());
int DLM_dget(const char *rec, double *out, int n, char sep, const Kit &k = kit_best());
int fixed_sget(const char *rec, char *out, int pos, int len, const Kit &k = kit_best());
int fixed_iget(const char *rec, int *out, int pos, int len, const Kit &k = kit_best());
int fixed_fget(const char *rec, float *out, int pos, int len, int decimals,
               const Kit &k = kit_best());
int fixed_dget(const char *rec, double *out, int pos, int len, int decimals,
               const Kit &k = kit_best());

// scratch.cpp: the buffer that a long field is copied into before it is
// converted. scratch_take returns null when no memory is left.
char *scratch_take(std::size_t size);
void scratch_drop(char *buf);

} // namespace colvane
