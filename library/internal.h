// SPDX-License-Identifier: MIT
// Internal routines of Colvane, shared by the exports and the tests.
//
// The road of a request, file by file:
//   exports.cpp    an export binds its separator and the kit chosen when the
//                  library was loaded, and calls its request;
//   requests.cpp   the request asks for the field's span, then has it
//                  unquoted or converted;
//   delimited.h    the argument checks of a delimited request, the short road
//                  of a first field, and otherwise the kit's field or count;
//   fixed.cpp      the span of a fixed-position field;
//   numbers.cpp    the span's text vetted and converted to a number, with
//                  decimal.cpp and fast_real.cpp for the reals;
//   kits/          one file a kit (kits/portable.cpp, kits/avx2.cpp, ...):
//                  the walks (kits/walk.h) and the unquoting (kits/unquote.h)
//                  compiled for its instructions, and its row of the table;
//                  kits/choice.cpp chooses the kit (kits/choice.h).
//
// Every routine that reads a record takes the kit that reads its blocks, as
// its last argument: the exports pass kit_best(), the tests each kit in turn.
#pragma once

#include "colvane.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__GNUC__)
#define COLVANE_INLINE inline __attribute__((always_inline))
#elif defined(_MSC_VER)
#define COLVANE_INLINE __forceinline
#else
#define COLVANE_INLINE inline
#endif

namespace colvane {

// The bytes src[first..last] of a field (first > last for an empty field).
// plain: they hold no quote and no LF, so the field's text is those bytes as
// they stand, and the byte after them (a separator, a line end or a closing
// quote) cannot continue a number.
struct Span {
    std::ptrdiff_t first, last;
    bool plain = false;
};

// A kit's row: its routines, compiled for its instructions in its own file
// (kits/avx2.cpp defines colvane::avx2::count and so on). The separator is
// never a quote, CR, LF or NUL.
struct Kit {
    const char *name;
    // The processor features that the kit needs (kits/processor.h).
    std::uint32_t needs;
    std::ptrdiff_t (*count)(const char *rec, char sep);
    // The span of field n >= 1 of a non-empty record: ST_OK or ST_NOFIELD.
    int (*field)(const char *rec, std::ptrdiff_t n, char sep, Span *f);
    // The record's length, or limit when it has at least limit bytes.
    std::size_t (*length_within)(const char *rec, std::size_t limit);
    // For 0 <= s.first <= s.last <= strlen(src): unquote writes the field's
    // text and a NUL and returns the text's length; unquoted_length counts the
    // same without writing.
    std::size_t (*unquote)(const char *src, const Span &s, char *dst);
    std::size_t (*unquoted_length)(const char *src, const Span &s);
};
// fixed.cpp: the span of the field of len bytes from position pos: ST_OK,
// ST_BADARG or ST_NODATA.
int FIX_span(const char *rec, int pos, int len, Span *f, const Kit &k);

// numbers.cpp: the number in the span of a field (first > last: the empty
// field): ST_OK with *out set, ST_NODATA, ST_NOTNUM or ST_NOMEM, leaving *out
// as it was on failure.
int span_int(const char *src, const Span &s, std::int32_t *out, const Kit &k);
int span_real(const char *src, const Span &s, double *out, const Kit &k);
// The stages of a number, for the tests, each on the bytes p..end - 1: the
// status of the text (ST_OK, ST_NODATA: nothing but commas, ST_NOTNUM: a byte
// that may not stand in a number); the text without its commas, in place,
// returning its new end; the integer of vetted text, commas skipped; the real
// of vetted text without commas, which ends at a byte that cannot continue a
// number; and a real scaled down by 10^k, for implied decimals.
int vet(const char *p, const char *end);
char *drop_commas(char *p, char *end);
std::int32_t int_of(const char *p, const char *end);
double num_real(const char *text);
double scale_down(double v, int k);

// requests.cpp: what the exports ask for.
int DLM_sget(const char *rec, char *out, int n, char sep, const Kit &k);
std::ptrdiff_t DLM_len(const char *rec, int n, char sep, const Kit &k);
int DLM_iget(const char *rec, int *out, int n, char sep, const Kit &k);
int DLM_fget(const char *rec, float *out, int n, char sep, const Kit &k);
int DLM_dget(const char *rec, double *out, int n, char sep, const Kit &k);
int FIX_sget(const char *rec, char *out, int pos, int len, const Kit &k);
int FIX_iget(const char *rec, int *out, int pos, int len, const Kit &k);
int FIX_fget(const char *rec, float *out, int pos, int len, int decimals, const Kit &k);
int FIX_dget(const char *rec, double *out, int pos, int len, int decimals, const Kit &k);

// scratch.cpp: the buffer that a long field is copied into before it is
// converted. scratch_take returns null when no memory is left.
char *scratch_take(std::size_t size);
void scratch_drop(char *buf);

} // namespace colvane
