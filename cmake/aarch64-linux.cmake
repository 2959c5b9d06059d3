# SPDX-License-Identifier: MIT
# Cross build for 64-bit ARM Linux with Debian's g++-aarch64-linux-gnu; the
# programs run under qemu-user, which finds the target's loader and C runtime
# under /usr/aarch64-linux-gnu, on the processor model that QEMU_CPU names (the
# test presets set it). The tests run the portable byte loop and the NEON kits.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(colvane_triple aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${colvane_triple}-gcc)
set(CMAKE_CXX_COMPILER ${colvane_triple}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${colvane_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(COLVANE_QEMU NAMES qemu-aarch64 qemu-aarch64-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${COLVANE_QEMU} -L /usr/${colvane_triple})
