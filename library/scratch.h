// SPDX-License-Identifier: MIT
// The buffer that a long number field is unquoted into before it is read
// (scratch.cpp; the tests link a failing one in its place).
#pragma once

#include <cstddef>

namespace colvane {

// A buffer of size bytes, or null when no memory is left; scratch_drop
// releases it.
char *scratch_take(std::size_t size);
void scratch_drop(char *buf);

} // namespace colvane
