# SPDX-License-Identifier: MIT
# With COLVANE_DEBIAN (the package preset) every target gets Debian's hardening
# flags, as dpkg-buildflags gives them with every feature asked for, less its
# -g and -O levels and prefix maps, which the build type and folder decide.
#
# The price, timed against the same build without them (bench/timing
# --against): the stack protector costs about 0.5 ns a call (up to a tenth) on
# TAB_iget and TAB_dget of short unquoted fields, whose routines copy the field
# into a stack buffer, and nothing beyond noise elsewhere; the other flags
# cost nothing measurable. The protector stays: those buffers are where the
# record's bytes are copied.
if(NOT COLVANE_DEBIAN)
  return()
endif()
if(WIN32 OR APPLE)
  message(STATUS "COLVANE_DEBIAN: the hardening flags are for ELF platforms; none added")
  return()
endif()

find_program(COLVANE_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
mark_as_advanced(COLVANE_DPKG_BUILDFLAGS)
foreach(kind IN ITEMS CPPFLAGS CFLAGS CXXFLAGS LDFLAGS)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${COLVANE_DPKG_BUILDFLAGS} --get ${kind}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^-g|^-O|prefix-map=")
  set(colvane_hardening_${kind} ${flags})
endforeach()
add_compile_options(${colvane_hardening_CPPFLAGS}
                    "$<$<COMPILE_LANGUAGE:C>:${colvane_hardening_CFLAGS}>"
                    "$<$<COMPILE_LANGUAGE:CXX>:${colvane_hardening_CXXFLAGS}>")
add_link_options(${colvane_hardening_LDFLAGS})
message(STATUS "Hardening flags: ${colvane_hardening_CPPFLAGS} ${colvane_hardening_CXXFLAGS} "
               "${colvane_hardening_LDFLAGS}")
