// SPDX-License-Identifier: MIT
// A scratch allocator that always fails, linked in place of the real one.
#include "scratch.h"

namespace colvane {

char *scratch_take(std::size_t) { return nullptr; }

void scratch_drop(char *) {}

} // namespace colvane
