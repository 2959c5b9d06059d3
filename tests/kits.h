// SPDX-License-Identifier: MIT
// The block kits that this processor runs, for tests that hold each of them to
// the same results.
#pragma once

#include "kits/choice.h"

#include <cstdio>
#include <cstdlib>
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
// kits it held to its results. Where COLVANE_EXPECT_KIT is set (the test
// presets of the emulated AVX-512 build and of armhf with NEON), a kit whose
// name holds it must be among them, or the program stops with status 1: the
// build would otherwise pass without testing the kit it is there for.
inline void print_kits_run(const std::vector<const colvane::Kit *> &kits) {
    std::string names;
    for (const colvane::Kit *k : kits) names += (names.empty() ? "" : ", ") + kit_name(*k);
    std::printf("kits run: %s\n", names.c_str());
    std::fflush(stdout);
    const char *expected = std::getenv("COLVANE_EXPECT_KIT");
    if (expected && *expected && names.find(expected) == std::string::npos) {
        std::fprintf(stderr, "COLVANE_EXPECT_KIT: no kit named \"%s\" among the kits run\n",
                     expected);
        std::exit(1);
    }
}
