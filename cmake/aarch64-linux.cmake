# SPDX-License-Identifier: MIT
# Cross build for 64-bit ARM Linux (Debian arm64) with g++-aarch64-linux-gnu;
# the programs run under qemu-aarch64, on the processor model that QEMU_CPU
# names (the test presets set it). The tests run the portable byte loop and
# the NEON kits.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(COLVANE_LINUX_TRIPLE aarch64-linux-gnu)
set(COLVANE_QEMU_ARCH aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-common.cmake)
