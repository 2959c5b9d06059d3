# SPDX-License-Identifier: MIT
# Cross build for 64-bit little-endian POWER Linux (Debian ppc64el, ELFv2) with
# g++-powerpc64le-linux-gnu; the programs run under qemu-ppc64le. The tests run
# the portable kit.
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(COLVANE_LINUX_TRIPLE powerpc64le-linux-gnu)
set(COLVANE_QEMU_ARCH ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/linux-common.cmake)
