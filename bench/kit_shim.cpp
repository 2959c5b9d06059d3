// SPDX-License-Identifier: MIT
// The internal routines on one kit at a time, for the timing program
// (kit_shim.h). The kit in use is the program's state, not the library's.
#include "kit_shim.h"

#include "delimited.h"
#include "internal.h"
#include "kits/choice.h"

namespace {

const colvane::Kit *in_use = nullptr;

const colvane::Kit &kit() { return in_use ? *in_use : colvane::kit_best(); }

} // namespace

extern "C" {

int timing_kits(void) { return static_cast<int>(colvane::kits_built().size()); }

const char *timing_kit_name(int kit) {
    return colvane::kits_built()[static_cast<std::size_t>(kit)]->name;
}

int timing_kit_runs(int kit) {
    return colvane::kit_runs(*colvane::kits_built()[static_cast<std::size_t>(kit)]);
}

int timing_kit_best(void) {
    const auto kits = colvane::kits_built();
    for (std::size_t k = 0; k < kits.size(); ++k)
        if (kits[k] == &colvane::kit_best()) return static_cast<int>(k);
    return -1;
}

void timing_kit_use(int kit) { in_use = colvane::kits_built()[static_cast<std::size_t>(kit)]; }

int COLVANE_CALL timing_count(const char *rec) { return colvane::DLM_count(rec, '\t', kit()); }

int COLVANE_CALL timing_sget(const char *rec, char *out, int n) {
    return colvane::DLM_sget(rec, out, n, '\t', kit());
}

int COLVANE_CALL timing_iget(const char *rec, int *out, int n) {
    return colvane::DLM_iget(rec, out, n, '\t', kit());
}

int COLVANE_CALL timing_dget(const char *rec, double *out, int n) {
    return colvane::DLM_dget(rec, out, n, '\t', kit());
}

} // extern "C"
