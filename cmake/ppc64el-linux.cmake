# SPDX-License-Identifier: MIT
# Debian ppc64el, ELFv2 (g++-powerpc64le-linux-gnu, qemu-ppc64le): the
# portable kit.
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(COLVANE_LINUX_TRIPLE powerpc64le-linux-gnu)
set(COLVANE_QEMU_ARCH ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/linux-common.cmake)
