// SPDX-License-Identifier: MIT
// Internal routines of Colvane, shared by the exports and the tests.
//
// The road of a request, file by file:
//   exports.cpp    an export binds its separator and the kit chosen when the
//                  library was loaded, and calls its request;
//   delimited.cpp  a delimited request asks for the field's span, then has
//                  it unquoted or converted;
//   delimited.h    the delimited requests, their argument checks, the short
//                  road of a first field, and otherwise the kit's field or
//                  count;
//   fixed.cpp      a fixed-position request, from its arguments to the
//                  span, the text and the scaled number;
//   numbers.cpp    the number in a span: its text read once into a parsed
//                  form (parse.h), then converted: the integer by parse.h,
//                  the real by real.h, fast_real.cpp and decimal.cpp;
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
// they stand. bare: their only quotes are the first and the last byte, and
// they hold no LF, so the field's text is the bytes between those two as they
// stand (a quoted field without doubled quotes, the usual quoted field).
// one_line: they hold no LF (a field of the first line), so unquoting them
// need look for quotes alone.
struct Span {
    std::ptrdiff_t first, last;
    bool plain = false;
    bool bare = false;
    bool one_line = false;
};

// A kit's row: its routines, compiled for its instructions in its own file
// (kits/avx2.cpp defines colvane::avx2::count and so on). The separator is
// never a quote, CR, LF or NUL.
struct Kit {
    const char *name;
    // The processor features that the kit needs (kits/processor.h).
    std::uint32_t needs;
    // The field count of a non-empty record, or ST_TOOLONG past INT_MAX.
    int (*count)(const char *rec, char sep);
    // The span of field n >= 1 of a non-empty record: ST_OK or ST_NOFIELD.
    int (*field)(const char *rec, std::ptrdiff_t n, char sep, Span *f);
    // The record's length, or limit when it has at least limit bytes.
    std::size_t (*length_within)(const char *rec, std::size_t limit);
    // For 0 <= s.first <= s.last <= strlen(src): unquote writes the field's
    // text and a NUL and returns the text's length; unquoted_length counts the
    // same without writing.
    std::size_t (*unquote)(const char *src, const Span &s, char *dst);
    std::size_t (*unquoted_length)(const char *src, const Span &s);
    // Field n >= 1 of a non-empty record as text and a NUL in out, in one
    // routine: field and unquote with the span kept in registers. ST_OK, or
    // ST_NOFIELD with out left as it was.
    int (*sget)(const char *rec, std::ptrdiff_t n, char sep, char *out);
    // Field 1 as sget gives it, taken from the kit's first block (blocks.h),
    // on a kit where that beats the request's byte loop; else null, and the
    // request looks for a short field 1 by that loop first (delimited.h).
    int (*first_sget)(const char *rec, char sep, char *out) = nullptr;
};

} // namespace colvane
