// SPDX-License-Identifier: MIT
// Included by each SIMD kit's file after walk.h, before its own routines: the
// field walk instantiated for the portable kit, never called nor emitted.
// GCC 12 compiles the first field walk of a file with one more value kept on
// the stack than any later one, and each kit's file holds one walk of its
// own. After this one, the kit's walk is compiled as it was when one file held
// every kit, the portable kit first, and TAB_sget_10 and TAB_sget_every_field
// on the "lines" records run 3 to 5% faster on the AVX-512 kits (bench/timing
// --against, AMD EPYC family 25); the SSE2 and AVX-512 kits' walks change by
// it, the AVX2 kit's does not. The portable kit's own file leaves it out, its
// walk being the first there as it always was.
#pragma once

#include "kits/portable.h"
#include "kits/walk.h"

namespace colvane::walk {
namespace {

[[maybe_unused]] int portable_field_first(const char *rec, std::ptrdiff_t n, char sep, Span *f) {
    return field<Portable>(rec, n, sep, f);
}

} // namespace
} // namespace colvane::walk
