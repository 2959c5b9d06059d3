// SPDX-License-Identifier: MIT
// The delimited requests (delimited.cpp): field n >= 1 of a record separated by
// sep, as text, as its length, as a 32-bit integer, a float or a double. On
// failure the text output holds "" and a number 0; the statuses are those of
// the CSV_ and TAB_ exports (colvane.h).
#pragma once

#include "internal.h"

#include <cstddef>

namespace colvane {

int DLM_sget(const char *rec, char *out, int n, char sep, const Kit &k);
std::ptrdiff_t DLM_len(const char *rec, int n, char sep, const Kit &k);
int DLM_iget(const char *rec, int *out, int n, char sep, const Kit &k);
int DLM_fget(const char *rec, float *out, int n, char sep, const Kit &k);
int DLM_dget(const char *rec, double *out, int n, char sep, const Kit &k);

} // namespace colvane
