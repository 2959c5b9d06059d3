# SPDX-License-Identifier: MIT
# Builds consumer.c with the flags of `pkg-config --cflags --libs colvane`
# against an install under PREFIX, then runs it.
#   cmake -DPREFIX=<install prefix> -DCC=<C compiler> -DWORK=<scratch dir>
#         [-DMOVED=ON] [-DEMULATOR=<program|arguments>] [-DSUFFIX=.exe] -P pkg_config.cmake
# MOVED: the files lie under PREFIX but colvane.pc names another prefix (an
# unpacked package), which is then given with --define-variable.
# EMULATOR: what runs the consumer of a cross build, its arguments split by |.
# SUFFIX: the program's file name ending (.exe for Windows).
cmake_minimum_required(VERSION 3.25)

file(GLOB_RECURSE pc LIST_DIRECTORIES false "${PREFIX}/colvane.pc")
list(FILTER pc INCLUDE REGEX "/pkgconfig/colvane.pc$")
list(LENGTH pc found)
if(NOT found EQUAL 1)
  message(FATAL_ERROR "expected one colvane.pc under ${PREFIX}, found: ${pc}")
endif()
get_filename_component(pc_dir "${pc}" DIRECTORY)
set(ENV{PKG_CONFIG_PATH} "${pc_dir}")
find_program(PKG_CONFIG NAMES pkg-config pkgconf REQUIRED)

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

set(define "")
if(MOVED)
  set(define "--define-variable=prefix=${PREFIX}")
endif()

run("pkg-config" ${PKG_CONFIG} ${define} --cflags --libs colvane)
message(STATUS "pkg-config --cflags --libs colvane: ${out}")
separate_arguments(flags UNIX_COMMAND "${out}")
run("pkg-config libdir" ${PKG_CONFIG} ${define} --variable=libdir colvane)
set(libdir "${out}")

file(MAKE_DIRECTORY "${WORK}")
get_filename_component(here "${CMAKE_CURRENT_LIST_FILE}" DIRECTORY)
run("compiling consumer.c" ${CC} "${here}/consumer.c" -o "${WORK}/consumer${SUFFIX}" ${flags})
set(ENV{LD_LIBRARY_PATH} "${libdir}")
string(REPLACE "|" ";" emulator "${EMULATOR}")
run("the consumer" ${emulator} "${WORK}/consumer${SUFFIX}")
message(STATUS "${out}")
