// SPDX-License-Identifier: MIT
// The reference implementation: the straightforward routines, each query a
// fresh scan of the whole record. The library's fast routines must give the
// same results, byte for byte and bit for bit, for every input.
#pragma once

#include "internal.h"

#include <cstddef>
#include <cstdint>

namespace oracle {

std::ptrdiff_t DLM_count(const char *rec, char sep);
std::ptrdiff_t DLM_seppos(const char *rec, std::ptrdiff_t n, char sep);

// The bytes first..last of field n (first > last: empty): ST_OK, ST_BADARG,
// ST_NODATA or ST_NOFIELD.
int DLM_field(const char *rec, int n, char sep, std::ptrdiff_t *first, std::ptrdiff_t *last);

// Copies src[first..last] unquoted: 0, or -1 for an empty record or a span that
// is empty or starts before the record, -2 for one that ends past its NUL.
int span_copy(const char *src, char *dst, std::ptrdiff_t first, std::ptrdiff_t last);
int DLM_sget(const char *rec, char *out, int n, char sep);
std::ptrdiff_t DLM_len(const char *rec, int n, char sep);

int num_check(char *text);
std::int32_t num_int(const char *text);
double num_real(const char *text);
int DLM_iget(const char *rec, int *out, int n, char sep);
int DLM_lget(const char *rec, int *out, int n, char sep);
int DLM_fget(const char *rec, float *out, int n, char sep);
int DLM_dget(const char *rec, double *out, int n, char sep);

int FL_sget(const char *rec, char *out, int pos, int len);
int FL_iget(const char *rec, int *out, int pos, int len);
int FL_lget(const char *rec, int *out, int pos, int len);
int FL_fget(const char *rec, float *out, int pos, int len, int decimals);
int FL_dget(const char *rec, double *out, int pos, int len, int decimals);

// A length or count as the exports return it: ST_TOOLONG past INT_MAX.
int narrow(std::ptrdiff_t r);

} // namespace oracle
