# SPDX-License-Identifier: MIT
# Debian mips64el, n64 (g++-mips64el-linux-gnuabi64, qemu-mips64el): the
# portable kit.
set(CMAKE_SYSTEM_PROCESSOR mips64)
set(COLVANE_LINUX_TRIPLE mips64el-linux-gnuabi64)
set(COLVANE_QEMU_ARCH mips64el)
include(${CMAKE_CURRENT_LIST_DIR}/linux-common.cmake)
