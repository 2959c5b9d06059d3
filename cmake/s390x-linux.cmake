# SPDX-License-Identifier: MIT
# Cross build for IBM Z Linux (Debian s390x, big-endian) with
# g++-s390x-linux-gnu; the programs run under qemu-s390x. The tests run the
# portable kit.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(COLVANE_LINUX_TRIPLE s390x-linux-gnu)
set(COLVANE_QEMU_ARCH s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-common.cmake)
