// SPDX-License-Identifier: MIT
// The choice of kit (choice.cpp): the kits of this build, slowest first, and
// the one that the exports use.
#pragma once

#include "internal.h"
#include "kits/portable.h"

#include <span>

namespace colvane {

// The fastest kit that this build has and this processor runs: kit_chosen,
// written once when the library is loaded, before any export can be called,
// and only read afterwards. A call from an initialiser that runs earlier (one
// of a program that links the library statically) finds it null and takes
// the portable kit, whose results are every kit's. Inline, so that an export
// pays no call for it, and no call there keeps its arguments in saved
// registers: an export that passes on to a kit's routine needs no frame.
const Kit &kit_choose();
extern const Kit *const kit_chosen;
inline const Kit &kit_best() { return kit_chosen ? *kit_chosen : portable::kit; }
// Every kit of this build, slowest first.
std::span<const Kit *const> kits_built();
// Whether this processor offers all that kit k needs.
bool kit_runs(const Kit &k);

} // namespace colvane
