// SPDX-License-Identifier: MIT
// The block kits that this processor runs, for tests that hold each of them to
// the same results.
#pragma once

#include "kits/choice.h"

#include <cstdio>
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

// Prints "kits run: <name>, <name>...", the line by which a test shows which
// kits it held to its results (the emulated build's CI step looks for it).
inline void print_kits_run(const std::vector<const colvane::Kit *> &kits) {
    std::string names;
    for (const colvane::Kit *k : kits) names += (names.empty() ? "" : ", ") + kit_name(*k);
    std::printf("kits run: %s\n", names.c_str());
    std::fflush(stdout);
}
