// SPDX-License-Identifier: MIT
// The number in a field's span (numbers.cpp), for the delimited and the
// fixed-position requests.
#pragma once

#include "internal.h"

#include <cstdint>

namespace colvane {

// The number in the span of a field (first > last: the empty field), its text
// unquoted as the text getters give it: ST_OK with *out set, ST_NODATA (empty
// text, or nothing but commas), ST_NOTNUM or ST_NOMEM (no memory to unquote a
// field of more than 4 KiB), leaving *out as it was on failure. span_int gives
// the 32-bit integer of the text, span_real its correctly rounded double.
int span_int(const char *src, const Span &s, std::int32_t *out, const Kit &k);
int span_real(const char *src, const Span &s, double *out, const Kit &k);

} // namespace colvane
