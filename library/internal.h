// Internal routines of Colvane, shared by the exports and the tests.
#pragma once

#include "colvane.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace colvane {

inline constexpr char comma = 44;
inline constexpr char tab = 9;
inline constexpr char quote = 34;

// scanner.cpp
std::ptrdiff_t DLM_count(const char *rec, char sep);
std::ptrdiff_t DLM_seppos(const char *rec, std::ptrdiff_t n, char sep);

// extract.cpp
int span_copy(const char *src, char *dst, std::ptrdiff_t first, std::ptrdiff_t last);
int DLM_sget(const char *rec, char *out, int n, char sep);
std::ptrdiff_t DLM_len(const char *rec, int n, char sep);

// numbers.cpp
int num_check(char *text);
std::int32_t num_int(const char *text);
double num_real(const char *text);
int DLM_iget(const char *rec, int *out, int n, char sep);
int DLM_lget(const char *rec, int *out, int n, char sep);
int DLM_fget(const char *rec, float *out, int n, char sep);
int DLM_dget(const char *rec, double *out, int n, char sep);

// scratch.cpp: the per-call buffer that a field is extracted into before it is
// measured or converted. scratch_take returns null when no memory is left.
char *scratch_take(std::size_t size);
void scratch_drop(char *buf);

// Extracts a field into a scratch buffer of the record's size, vets it as a
// number and stores convert(text) in *out. *out is 0 on every failure.
template <class T, class Extract, class Convert>
int scratch_number(const char *rec, T *out, Extract extract, Convert convert) {
    if (out) *out = T(0);
    if (!rec || !out) return ST_BADARG;
    char *text = scratch_take(std::strlen(rec) + 1);
    if (!text) return ST_NOMEM;
    int st = extract(text);
    if (st == ST_OK) st = num_check(text);
    if (st == ST_OK) *out = convert(text);
    scratch_drop(text);
    return st;
}

} // namespace colvane
