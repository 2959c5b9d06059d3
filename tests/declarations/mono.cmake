# SPDX-License-Identifier: MIT
# Compiles Colvane.cs with the test program by mcs and runs it by mono on the
# built library, which a <dllmap> in the program's .config names by its file,
# whatever the library's file name.
#   cmake -DMCS=<mcs> -DMONO=<mono> -DCS=<Colvane.cs> -DTEST=<ExportsTest.cs>
#         -DLIBRARY=<the built shared library> -DEXPORTS=<the colvane.def the build wrote> -DWORK=<dir>
#         -P mono.cmake
# Without mcs or mono it says that it skips, which the test takes as skipped.
cmake_minimum_required(VERSION 3.25)

if(NOT MCS OR NOT MONO)
  message(STATUS "declarations_mono: skipped, no mcs or mono (Debian: mono-mcs mono-runtime)")
  return()
endif()

file(MAKE_DIRECTORY ${WORK})
set(program ${WORK}/ExportsTest.exe)
execute_process(COMMAND ${MCS} -nologo -warnaserror+ -out:${program} ${CS} ${TEST}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "mcs failed on ${CS} and ${TEST}:\n${out}")
endif()
file(WRITE ${program}.config
  "<configuration>\n  <dllmap dll=\"Colvane\" target=\"${LIBRARY}\"/>\n</configuration>\n")
execute_process(COMMAND ${MONO} ${program} ${EXPORTS}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ExportsTest.exe under mono: exit status ${rc}")
endif()
