// The block kits that this processor runs, for tests that hold each of them to
// the same results.
#pragma once

#include "internal.h"

#include <string>
#include <vector>

inline std::vector<colvane::Kit> kits_here() {
    std::vector<colvane::Kit> kits;
    for (colvane::Kit k :
         {colvane::Kit::portable, colvane::Kit::sse2, colvane::Kit::avx2, colvane::Kit::avx512})
        if (colvane::kit_runs(k)) kits.push_back(k);
    return kits;
}

inline std::string kit_name(colvane::Kit k) {
    switch (k) {
    case colvane::Kit::portable:
        return "portable";
    case colvane::Kit::sse2:
        return "SSE2";
    case colvane::Kit::avx2:
        return "AVX2";
    case colvane::Kit::avx512:
        return "AVX-512";
    }
    return "?";
}
