// SPDX-License-Identifier: MIT
#include "scratch.h"

#include <cstdlib>

namespace colvane {

// Plain malloc and free: the bytes come uninitialised, and dropping null does nothing.
char *scratch_take(std::size_t size) { return static_cast<char *>(std::malloc(size)); }

void scratch_drop(char *buf) { std::free(buf); }

} // namespace colvane
