# SPDX-License-Identifier: MIT
# Cross build for 64-bit little-endian MIPS Linux (Debian mips64el, n64) with
# g++-mips64el-linux-gnuabi64; the programs run under qemu-mips64el. The tests
# run the portable kit.
set(CMAKE_SYSTEM_PROCESSOR mips64)
set(COLVANE_LINUX_TRIPLE mips64el-linux-gnuabi64)
set(COLVANE_QEMU_ARCH mips64el)
include(${CMAKE_CURRENT_LIST_DIR}/linux-common.cmake)
