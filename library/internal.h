// SPDX-License-Identifier: MIT
// Internal routines of Colvane, shared by the exports and the tests.
//
// The road of a request, one file a stage:
//   exports.cpp    an export binds its separator and the kit chosen when the
//                  library was loaded, and calls its request;
//   delimited.cpp  a delimited request asks for the field's span, then has
//                  it unquoted or converted;
//   scanner.h      the span of a delimited field, and the field count;
//   fixed.cpp      a fixed-position request, from its arguments to the
//                  span, the text and the scaled number;
//   numbers.cpp    the number in a span: its text read once into a parsed
//                  form (parse.h), then converted: the integer by parse.h,
//                  the real by real.h, fast_real.cpp and decimal.cpp;
//   kits.cpp       each kit's table of routines: the walks (walk.h) and the
//                  unquoting (unquote.h) compiled for its instructions; and
//                  the choice of kit.
//
// Every routine that reads a record takes the kit that reads its blocks, as
// its last argument: the exports pass kit_best(), the tests each kit in turn.
#pragma once

#include "colvane.h"
#include "kit.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace colvane {

// The bytes src[first..last] of a field (first > last for an empty field).
// plain: they hold no quote and no LF, so the field's text is those bytes as
// they stand.
struct Span {
    std::ptrdiff_t first, last;
    bool plain = false;
};

// A kit's routines, compiled for its instructions (kits.cpp). The separator is
// never a quote, CR, LF or NUL.
struct Kit {
    const char *name;
    // Whether this processor (and its operating system) runs the kit.
    bool (*runs)();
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
// The fastest kit that this build has and this processor runs: kit_chosen,
// written once when the library is loaded, before any export can be called,
// and only read afterwards. A call from an initialiser that runs earlier (one
// of a program that links the library statically) finds it null and chooses
// for itself. Inline, so that an export pays no call for it.
const Kit &kit_choose();
extern const Kit *const kit_chosen;
inline const Kit &kit_best() { return kit_chosen ? *kit_chosen : kit_choose(); }
// Every kit of this build, slowest first.
std::span<const Kit *const> kits_built();

} // namespace colvane
