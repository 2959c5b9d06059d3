# SPDX-License-Identifier: MIT
# Debian armhf, ARMv7-A with hardware floating point (g++-arm-linux-gnueabihf,
# qemu-arm): the portable and 32-bit NEON kits, on the model QEMU_CPU names.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(COLVANE_LINUX_TRIPLE arm-linux-gnueabihf)
set(COLVANE_QEMU_ARCH arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-common.cmake)
