# SPDX-License-Identifier: MIT
# Cross build for 32-bit ARM Linux with hardware floating point (Debian armhf,
# ARMv7-A) with g++-arm-linux-gnueabihf; the programs run under qemu-arm, on
# the processor model that QEMU_CPU names (the test presets set it).
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(COLVANE_LINUX_TRIPLE arm-linux-gnueabihf)
set(COLVANE_QEMU_ARCH arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-common.cmake)
