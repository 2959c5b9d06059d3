# SPDX-License-Identifier: MIT
cmake_minimum_required(VERSION 3.25)

# Holds the built shared library to the ABI baseline, abi/libcolvane.so.1.abi:
# the abidw dump of release 1.1.0's libcolvane.so.1 (x86-64), its exported
# functions and the types they take and return. abidiff reads the library's
# debug information; it fails on any incompatible change of an export's types
# and on any export added or removed, since the list of exports is fixed, and
# prints its report.
#   cmake -DSOURCE=<project dir> -DLIBRARY=<libcolvane.so> -DABIDIFF=<abidiff>
#         -P abi.cmake
# The baseline is renewed only by a release that changes the ABI on purpose
# (docs/development.md), from that release's library built with debug
# information:
#   cmake -DSOURCE=<project dir> -DLIBRARY=<libcolvane.so> -DABIDW=<abidw>
#         -DWRITE=ON -P abi.cmake
set(baseline "${SOURCE}/abi/libcolvane.so.1.abi")

if(WRITE)
  execute_process(COMMAND "${ABIDW}" --no-corpus-path --no-comp-dir-path --short-locs
                          --no-show-locs --drop-private-types --exported-interfaces-only
                          --headers-dir "${SOURCE}/include" --type-id-style hash
                          --out-file "${baseline}" "${LIBRARY}"
                  COMMAND_ERROR_IS_FATAL ANY)
  # The licence line goes inside the root element: abidiff knows the file by
  # its first element.
  file(READ "${baseline}" dump)
  string(FIND "${dump}" "\n" end)
  math(EXPR end "${end} + 1")
  string(SUBSTRING "${dump}" 0 ${end} root)
  string(SUBSTRING "${dump}" ${end} -1 rest)
  file(WRITE "${baseline}" "${root}  <!-- SPDX-License-Identifier: MIT -->\n${rest}")
  message(STATUS "wrote ${baseline} from ${LIBRARY}")
  return()
endif()

execute_process(COMMAND "${ABIDIFF}" --fail-no-debug-info --drop-private-types
                        --exported-interfaces-only --headers-dir2 "${SOURCE}/include"
                        "${baseline}" "${LIBRARY}"
                OUTPUT_VARIABLE report ERROR_VARIABLE report RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  # abidiff's status is a set of bits: 1 an error, 2 a usage error, 4 a change
  # of the ABI (an export added, say), 8 an incompatible change.
  message(FATAL_ERROR "${LIBRARY} differs from the ABI baseline ${baseline} "
                      "(abidiff status ${rc}):\n${report}")
endif()
message(STATUS "${LIBRARY}: the ABI of the baseline ${baseline}")
