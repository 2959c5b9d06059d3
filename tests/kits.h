// The block kits that this processor runs, for tests that hold each of them to
// the same results.
#pragma once

#include "internal.h"

#include <string>
#include <vector>

inline std::vector<const colvane::Kit *> kits_here() {
    std::vector<const colvane::Kit *> kits;
    for (const colvane::Kit *k : colvane::kits_built())
        if (colvane::kit_runs(*k)) kits.push_back(k);
    return kits;
}

inline const colvane::Kit &portable_kit() { return *colvane::kits_built().front(); }

inline std::string kit_name(const colvane::Kit &k) { return k.name; }
