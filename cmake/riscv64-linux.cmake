# SPDX-License-Identifier: MIT
# Cross build for 64-bit RISC-V Linux (Debian riscv64) with
# g++-riscv64-linux-gnu; the programs run under qemu-riscv64. The tests run the
# portable kit.
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(COLVANE_LINUX_TRIPLE riscv64-linux-gnu)
set(COLVANE_QEMU_ARCH riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-common.cmake)
