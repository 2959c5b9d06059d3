# SPDX-License-Identifier: MIT
# Debian s390x, big-endian (g++-s390x-linux-gnu, qemu-s390x): the portable kit.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(COLVANE_LINUX_TRIPLE s390x-linux-gnu)
set(COLVANE_QEMU_ARCH s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-common.cmake)
