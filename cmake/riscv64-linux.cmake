# SPDX-License-Identifier: MIT
# Debian riscv64 (g++-riscv64-linux-gnu, qemu-riscv64): the portable kit.
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(COLVANE_LINUX_TRIPLE riscv64-linux-gnu)
set(COLVANE_QEMU_ARCH riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-common.cmake)
