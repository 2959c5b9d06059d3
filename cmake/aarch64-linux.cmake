# SPDX-License-Identifier: MIT
# Debian arm64 (g++-aarch64-linux-gnu, qemu-aarch64): the portable, NEON and
# NEON PMULL kits, on the processor model that QEMU_CPU names.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(COLVANE_LINUX_TRIPLE aarch64-linux-gnu)
set(COLVANE_QEMU_ARCH aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-common.cmake)
