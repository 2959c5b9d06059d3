# SPDX-License-Identifier: MIT
# The Linux cross toolchain files' shared part: Debian's g++-<triple>, with the
# target's C runtime and headers under /usr/<triple>, where qemu-<arch> finds
# the target's loader and libraries for the test programs. The caller sets
# CMAKE_SYSTEM_PROCESSOR, COLVANE_LINUX_TRIPLE and COLVANE_QEMU_ARCH first, or
# instead of the last its own CMAKE_CROSSCOMPILING_EMULATOR.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${COLVANE_LINUX_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${COLVANE_LINUX_TRIPLE}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${COLVANE_LINUX_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(COLVANE_QEMU NAMES qemu-${COLVANE_QEMU_ARCH} qemu-${COLVANE_QEMU_ARCH}-static
               REQUIRED)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${COLVANE_QEMU} -L /usr/${COLVANE_LINUX_TRIPLE})
endif()
