// SPDX-License-Identifier: MIT
// The delimited requests, from the record to the answer: each finds its
// field's span (DLM_field, delimited.h), then has the kit unquote it
// (unquote.h) or reads its number (numbers.cpp); the text's and the integer's
// (DLM_sget, DLM_iget) are in delimited.h. On failure a text output holds ""
// and a number 0.
#include "delimited.h"

namespace colvane {

std::ptrdiff_t DLM_len(const char *rec, int n, char sep, const Kit &k) {
    Span s;
    const int st = DLM_field(rec, n, sep, &s, k);
    if (st != ST_OK) return st;
    return s.first <= s.last ? static_cast<std::ptrdiff_t>(k.unquoted_length(rec, s)) : 0;
}

int DLM_fget(const char *rec, float *out, int n, char sep, const Kit &k) {
    return delimited::field_number(rec, out, n, sep, k, [&](const Span &s) {
        double v;
        const int st = span_real(rec, s, &v, k);
        if (st == ST_OK) *out = static_cast<float>(v);
        return st;
    });
}

int DLM_dget(const char *rec, double *out, int n, char sep, const Kit &k) {
    return delimited::field_number(rec, out, n, sep, k,
                                   [&](const Span &s) { return span_real(rec, s, out, k); });
}

} // namespace colvane
