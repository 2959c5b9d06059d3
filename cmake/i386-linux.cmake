# SPDX-License-Identifier: MIT
# Cross build for 32-bit x86 Linux (Debian i386) with g++-i686-linux-gnu. The
# processor name is one that the 32-bit x86 rule of library/CMakeLists.txt
# matches, so the library gets SSE2 arithmetic and a realigned stack. The
# programs run on this machine without an emulator: i386-linux-run.sh starts
# each of them with the cross C runtime's own loader and libraries, so no i386
# system libraries (libc6:i386) are needed. The tests run the portable, SSE2,
# AVX2 and AVX-512 kits, those that the processor runs.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(COLVANE_LINUX_TRIPLE i686-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/i386-linux-run.sh)
include(${CMAKE_CURRENT_LIST_DIR}/linux-common.cmake)
