# SPDX-License-Identifier: MIT
# Cross build for 32-bit ARM Linux with software floating point (Debian armel,
# ARMv5TE) with g++-arm-linux-gnueabi; the programs run under qemu-arm. The
# tests run the portable kit.
set(CMAKE_SYSTEM_PROCESSOR armv5tel)
set(COLVANE_LINUX_TRIPLE arm-linux-gnueabi)
set(COLVANE_QEMU_ARCH arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-common.cmake)
