# SPDX-License-Identifier: MIT
cmake_minimum_required(VERSION 3.25)

# Checks the library's surface against the one list of exports (exports.txt),
# from which the build writes the ELF version script and the Windows .def: the
# list's numbering, the order of the header's prototypes and, when LIBRARY is
# given, the built shared library's dynamic symbols, their version and the
# libraries it needs. (On Windows tests/windows/pe.cmake checks the DLL.)
#   cmake -DSOURCE=<project dir> [-DLIBRARY=<libcolvane.so> -DREADELF=<readelf>]
#         [-DSANITIZED=ON] -P surface.cmake
# A sanitized build may also need the sanitizer runtimes.

function(fail what)
  message(FATAL_ERROR "${what}")
endfunction()

function(expect_same what want got)
  if(NOT "${want}" STREQUAL "${got}")
    fail("${what} does not match exports.txt:\n  want: ${want}\n  got:  ${got}")
  endif()
endfunction()

include("${SOURCE}/cmake/exports.cmake")
colvane_read_exports(export)
set(names "${export_names}")
if(NOT export_count EQUAL 21)
  fail("exports.txt lists ${export_count} exports, not 21")
endif()

# Header: the prototypes stand in export-number order.
file(READ "${SOURCE}/include/colvane.h" header)
string(REGEX MATCHALL "COLVANE_CALL [A-Za-z_]+\\(" protos "${header}")
list(TRANSFORM protos REPLACE "COLVANE_CALL ([A-Za-z_]+)\\(" "\\1")
expect_same("colvane.h prototypes" "${names}" "${protos}")

if(NOT LIBRARY)
  return()
endif()

execute_process(COMMAND "${READELF}" --wide --dyn-syms "${LIBRARY}"
                OUTPUT_VARIABLE syms RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  fail("readelf --dyn-syms failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" symlines "${syms}")
set(defined "")
foreach(line IN LISTS symlines)
  # Num: Value Size Type Bind Vis Ndx Name. On 64-bit POWER (ELFv2) the Vis
  # column of a function may be followed by its local entry, "[<localentry>: 8]";
  # readelf writes a size of 100000 or more in hexadecimal.
  if(line MATCHES "^ *[0-9]+: +[0-9a-f]+ +(0x)?[0-9a-f]+ +([A-Z]+) +([A-Z]+) +[A-Z]+ +(\\[[^]]*\\] +)?([A-Z0-9]+) +([^ @]+)(@*[^ ]*)")
    set(type "${CMAKE_MATCH_2}")
    set(bind "${CMAKE_MATCH_3}")
    set(ndx "${CMAKE_MATCH_5}")
    set(name "${CMAKE_MATCH_6}")
    set(version "${CMAKE_MATCH_7}")
    if(NOT ndx STREQUAL "UND" AND NOT bind STREQUAL "LOCAL" AND NOT ndx STREQUAL "ABS")
      list(APPEND defined "${name}")
      # The version script gives every export the default version COLVANE_1.
      if(NOT version STREQUAL "@@COLVANE_1")
        fail("${LIBRARY}: ${name} has the version '${version}', not @@COLVANE_1")
      endif()
    endif()
  endif()
endforeach()
list(SORT defined)
set(sorted "${names}")
list(SORT sorted)
expect_same("the dynamic symbols of ${LIBRARY}" "${sorted}" "${defined}")

execute_process(COMMAND "${READELF}" --dynamic "${LIBRARY}"
                OUTPUT_VARIABLE dyn RESULT_VARIABLE rc)
string(REGEX MATCHALL "Shared library: \\[[^]]+\\]" needed "${dyn}")
foreach(n IN LISTS needed)
  if(SANITIZED AND n MATCHES "\\[(libasan|libubsan|libtsan)\\.so")
    continue()
  endif()
  if(NOT n MATCHES "\\[(libc|libm)\\.so\\.[0-9]+\\]")
    fail("${LIBRARY} needs more than the C runtime: ${n}")
  endif()
endforeach()
message(STATUS "surface: 21 exports, needs: ${needed}")
