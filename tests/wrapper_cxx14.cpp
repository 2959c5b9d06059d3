// SPDX-License-Identifier: MIT
// Compiled with -std=c++14 by the test wrapper_needs_cxx17, which expects
// colvane.hpp's #error and none of the errors of the C++17 names after it.
#include <colvane.hpp>
