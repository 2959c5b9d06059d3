// SPDX-License-Identifier: MIT
// Runs every export and internal routine of the library and of the reference
// on the same arguments and describes the first result that differs.
#pragma once

#include "kits/choice.h"

#include <string>

namespace oracle {

// The arguments one comparison uses: a field number for the delimited getters,
// a position, length and decimals for the fixed-position ones.
struct Query {
    int n, pos, len, decimals;
};

// Empty when the library on block kit k and the reference agree on rec
// (NUL-terminated) for q, byte for byte and bit for bit; otherwise names the
// routine that differs. On the best kit the exports are compared too.
std::string differences(const char *rec, const Query &q,
                        const colvane::Kit &k = colvane::kit_best());

// Empty when the conversions agree on text.
std::string number_differences(const char *text);

} // namespace oracle
