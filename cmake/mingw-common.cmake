# SPDX-License-Identifier: MIT
# The MinGW-w64 toolchain files' shared part (the caller sets
# CMAKE_SYSTEM_PROCESSOR and COLVANE_MINGW_TRIPLE first), in the POSIX thread
# model, so that the C++ runtime has std::thread and std::mutex.
set(CMAKE_C_COMPILER ${COLVANE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${COLVANE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${COLVANE_MINGW_TRIPLE}-windres)
find_program(CMAKE_DLLTOOL NAMES ${COLVANE_MINGW_TRIPLE}-dlltool)
find_program(CMAKE_OBJDUMP NAMES ${COLVANE_MINGW_TRIPLE}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${COLVANE_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs carry the C++ runtime, libgcc and winpthread inside, so that they
# run wherever Colvane.dll does, with nothing beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Test programs, test discovery and the sample's end-to-end tests run under
# Wine: quiet, and without the .NET and HTML engine installers on a first start.
find_program(COLVANE_WINE NAMES wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR
    /usr/bin/env WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml=" ${COLVANE_WINE})
