# SPDX-License-Identifier: MIT
# Debian armel, ARMv5TE with software floating point (g++-arm-linux-gnueabi,
# qemu-arm): the portable kit.
set(CMAKE_SYSTEM_PROCESSOR armv5tel)
set(COLVANE_LINUX_TRIPLE arm-linux-gnueabi)
set(COLVANE_QEMU_ARCH arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-common.cmake)
