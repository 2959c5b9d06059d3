# SPDX-License-Identifier: MIT
# The part of the Linux cross toolchain files shared by every target: Debian's
# cross compilers (g++-<triple>, with the target's C runtime and headers under
# /usr/<triple>), and qemu-user to run the test programs, which finds the
# target's loader and libraries under that folder. The caller sets
# CMAKE_SYSTEM_PROCESSOR and COLVANE_LINUX_TRIPLE first, and COLVANE_QEMU_ARCH,
# the target's name in qemu-<arch>, or its own CMAKE_CROSSCOMPILING_EMULATOR
# (a target whose programs run on this machine without qemu).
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
