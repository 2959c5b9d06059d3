// SPDX-License-Identifier: MIT
// The fixed-position requests (fixed.cpp): the field of len bytes from the
// 1-based position pos, as text, as a 32-bit integer, or as a real divided by
// 10 to the power decimals. On failure the text output holds "" and a number
// 0; the statuses are those of the FL_ exports (colvane.h).
#pragma once

#include "internal.h"

namespace colvane {

int FIX_sget(const char *rec, char *out, int pos, int len, const Kit &k);
int FIX_iget(const char *rec, int *out, int pos, int len, const Kit &k);
int FIX_fget(const char *rec, float *out, int pos, int len, int decimals, const Kit &k);
int FIX_dget(const char *rec, double *out, int pos, int len, int decimals, const Kit &k);

} // namespace colvane
