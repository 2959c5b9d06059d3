# SPDX-License-Identifier: MIT
# The one reader of library/exports.txt, the list of exports, for the build and
# for the check scripts run with `cmake -P`:
#
#   include(<source dir>/cmake/exports.cmake)
#   colvane_read_exports(<prefix>)
#
# sets, in the caller's scope and in export-number order:
#   <prefix>_numbers  the export numbers (1, 2, 3, ... without a gap)
#   <prefix>_names    the function names
#   <prefix>_bytes    the bytes of arguments a 32-bit stdcall caller pushes
#   <prefix>_count    how many exports there are
#   <prefix>_file     the path of the list, for messages
# A line of the list is "<number> <name> <bytes>"; lines starting with '#' are
# comments, blank lines are skipped, and any other line stops with an error. In
# a configure step a change of the list makes CMake configure again.

function(colvane_read_exports prefix)
  cmake_path(SET file NORMALIZE "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../library/exports.txt")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "the list of exports ${file} is missing")
  endif()
  if(NOT CMAKE_SCRIPT_MODE_FILE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
  endif()
  file(STRINGS "${file}" lines)
  set(numbers "")
  set(names "")
  set(bytes "")
  set(expected 1)
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*(#|$)")
      continue()
    endif()
    if(NOT line MATCHES "^([0-9]+) ([A-Za-z_][A-Za-z0-9_]*) ([0-9]+)$")
      message(FATAL_ERROR "${file}: bad line '${line}' (want '<number> <name> <bytes>')")
    endif()
    if(NOT CMAKE_MATCH_1 EQUAL expected)
      message(FATAL_ERROR
              "${file}: ${CMAKE_MATCH_2} has the number ${CMAKE_MATCH_1}, expected ${expected}")
    endif()
    if(CMAKE_MATCH_2 IN_LIST names)
      message(FATAL_ERROR "${file}: ${CMAKE_MATCH_2} is listed twice")
    endif()
    math(EXPR expected "${expected} + 1")
    list(APPEND numbers ${CMAKE_MATCH_1})
    list(APPEND names ${CMAKE_MATCH_2})
    list(APPEND bytes ${CMAKE_MATCH_3})
  endforeach()
  list(LENGTH names count)
  set(${prefix}_numbers "${numbers}" PARENT_SCOPE)
  set(${prefix}_names "${names}" PARENT_SCOPE)
  set(${prefix}_bytes "${bytes}" PARENT_SCOPE)
  set(${prefix}_count ${count} PARENT_SCOPE)
  set(${prefix}_file "${file}" PARENT_SCOPE)
endfunction()
