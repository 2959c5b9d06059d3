# SPDX-License-Identifier: MIT
# Compiles Colvane.cs with the test program by mcs and runs it by mono on the
# built library, which the program's .config maps with the <dllmap> line of
# docs/windows.md, as a user writes it; the loader finds the library in its
# build folder through LD_LIBRARY_PATH.
#   cmake -DMCS=<mcs> -DMONO=<mono> -DCS=<Colvane.cs> -DTEST=<ExportsTest.cs> -DDOC=<docs/windows.md>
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
# The <dllmap> line as docs/windows.md gives it, the library found by the loader
# in its build folder.
file(STRINGS ${DOC} dllmap REGEX "<dllmap dll=\"Colvane\" target=\"[^\"]+\"/>")
list(LENGTH dllmap found)
if(NOT found EQUAL 1)
  message(FATAL_ERROR "${DOC}: expected one <dllmap dll=\"Colvane\" .../> line, found ${found}")
endif()
string(STRIP "${dllmap}" dllmap)
file(WRITE ${program}.config "<configuration>\n  ${dllmap}\n</configuration>\n")
get_filename_component(library_dir ${LIBRARY} DIRECTORY)
execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${library_dir} ${MONO} ${program} ${EXPORTS}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ExportsTest.exe under mono: exit status ${rc}")
endif()
