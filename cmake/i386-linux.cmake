# SPDX-License-Identifier: MIT
# Debian i386 (g++-i686-linux-gnu): the portable, SSE2, AVX2 and AVX-512 kits
# that the processor runs. i686 is a name that the 32-bit x86 rule of
# library/CMakeLists.txt matches (SSE2 arithmetic, a realigned stack). The
# programs run here: i386-linux-run.sh starts each with the cross C runtime's
# own loader and libraries, so no i386 system libraries are needed.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(COLVANE_LINUX_TRIPLE i686-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/i386-linux-run.sh)
include(${CMAKE_CURRENT_LIST_DIR}/linux-common.cmake)
