#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs a program of the 32-bit x86 cross build on this machine (the emulator of
# cmake/i386-linux.cmake): the cross C runtime's own loader starts it with that
# runtime's libraries, so that no i386 system libraries are needed. The
# loader's --library-path stands in for LD_LIBRARY_PATH, so the folders that
# variable names (a test's own) come first in it.
lib=/usr/i686-linux-gnu/lib
exec "$lib/ld-linux.so.2" --library-path "${LD_LIBRARY_PATH:+$LD_LIBRARY_PATH:}$lib" "$@"
