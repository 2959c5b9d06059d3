// SPDX-License-Identifier: MIT
// The exported surface: each export calls its request (delimited.cpp,
// fixed.cpp) on the kit chosen when the library was loaded, a delimited one
// with its separator.
// The lget exports are the iget requests: a long is 32 bits here.
#include "delimited.h"
#include "fixed.h"
#include "internal.h"
#include "kits/choice.h"

#include <climits>

using namespace colvane;

namespace {

// A length travels in the same int as the negative statuses (a count comes
// so from the kit, whose routine the count exports reach by a jump).
int narrow(std::ptrdiff_t r) { return r > INT_MAX ? ST_TOOLONG : static_cast<int>(r); }

} // namespace

extern "C" {

COLVANE_API int COLVANE_CALL CSV_sget(const char *r, char *o, int n) {
    return DLM_sget(r, o, n, ',', kit_best());
}
COLVANE_API int COLVANE_CALL TAB_sget(const char *r, char *o, int n) {
    return DLM_sget(r, o, n, '\t', kit_best());
}
COLVANE_API int COLVANE_CALL CSV_len(const char *r, int n) {
    return narrow(DLM_len(r, n, ',', kit_best()));
}
COLVANE_API int COLVANE_CALL TAB_len(const char *r, int n) {
    return narrow(DLM_len(r, n, '\t', kit_best()));
}
COLVANE_API int COLVANE_CALL CSV_iget(const char *r, int *o, int n) {
    return DLM_iget(r, o, n, ',', kit_best());
}
COLVANE_API int COLVANE_CALL TAB_iget(const char *r, int *o, int n) {
    return DLM_iget(r, o, n, '\t', kit_best());
}
COLVANE_API int COLVANE_CALL CSV_lget(const char *r, int *o, int n) {
    return DLM_iget(r, o, n, ',', kit_best());
}
COLVANE_API int COLVANE_CALL TAB_lget(const char *r, int *o, int n) {
    return DLM_iget(r, o, n, '\t', kit_best());
}
COLVANE_API int COLVANE_CALL CSV_fget(const char *r, float *o, int n) {
    return DLM_fget(r, o, n, ',', kit_best());
}
COLVANE_API int COLVANE_CALL TAB_fget(const char *r, float *o, int n) {
    return DLM_fget(r, o, n, '\t', kit_best());
}
COLVANE_API int COLVANE_CALL CSV_dget(const char *r, double *o, int n) {
    return DLM_dget(r, o, n, ',', kit_best());
}
COLVANE_API int COLVANE_CALL TAB_dget(const char *r, double *o, int n) {
    return DLM_dget(r, o, n, '\t', kit_best());
}
COLVANE_API int COLVANE_CALL CSV_count(const char *r) { return DLM_count(r, ',', kit_best()); }
COLVANE_API int COLVANE_CALL TAB_count(const char *r) { return DLM_count(r, '\t', kit_best()); }

COLVANE_API int COLVANE_CALL FL_sget(const char *r, char *o, int pos, int len) {
    return FIX_sget(r, o, pos, len, kit_best());
}
COLVANE_API int COLVANE_CALL FL_iget(const char *r, int *o, int pos, int len) {
    return FIX_iget(r, o, pos, len, kit_best());
}
COLVANE_API int COLVANE_CALL FL_lget(const char *r, int *o, int pos, int len) {
    return FIX_iget(r, o, pos, len, kit_best());
}
COLVANE_API int COLVANE_CALL FL_fget(const char *r, float *o, int pos, int len, int decimals) {
    return FIX_fget(r, o, pos, len, decimals, kit_best());
}
COLVANE_API int COLVANE_CALL FL_dget(const char *r, double *o, int pos, int len, int decimals) {
    return FIX_dget(r, o, pos, len, decimals, kit_best());
}

COLVANE_API int COLVANE_CALL DllMain(void *, unsigned long, void *) { return 1; }

COLVANE_API int COLVANE_CALL CSV_version(void) { return COLVANE_CSV_VERSION; }

} // extern "C"
