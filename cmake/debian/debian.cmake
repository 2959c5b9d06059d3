# SPDX-License-Identifier: MIT
# The Debian packages' own parts, for a build configured with COLVANE_DEBIAN
# (the package preset), included by package.cmake; when CPack makes the
# packages, cpack.cmake gives libcolvane1 its dependencies, symbols, shlibs
# and ldconfig trigger.
if(NOT colvane_shared)
  message(FATAL_ERROR "COLVANE_DEBIAN: the Debian packages are made of the shared build, "
                      "whose package build adds the static archive")
endif()
set(colvane_debian_source ${CMAKE_CURRENT_LIST_DIR})
set(colvane_debian_build ${PROJECT_BINARY_DIR}/debian)
file(MAKE_DIRECTORY ${colvane_debian_build})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${colvane_debian_source}/changelog ${PROJECT_SOURCE_DIR}/LICENSE)

# The Debian revision: the top entry of changelog, for the project's version.
file(STRINGS ${colvane_debian_source}/changelog colvane_debian_top LIMIT_COUNT 1)
if(NOT colvane_debian_top MATCHES "^colvane \\(([^-)]+)-([0-9]+)\\) ")
  message(FATAL_ERROR "${colvane_debian_source}/changelog: the first line is not "
                      "'colvane (<version>-<revision>) ...': ${colvane_debian_top}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "${colvane_debian_source}/changelog starts with ${CMAKE_MATCH_1}-"
                      "${CMAKE_MATCH_2}, the project is ${PROJECT_VERSION}: add an entry for it")
endif()
set(CPACK_DEBIAN_PACKAGE_RELEASE ${CMAKE_MATCH_2})

# The Debian architecture of the compiler's target (amd64 from the machine's
# compiler, i386 from the linux-i386 cross compiler) and its multiarch folder,
# /usr/lib/<triplet>, which must be the libraries' folder: everything the two
# packages hold that differs from one architecture to another (the libraries,
# colvane.pc, the CMake package) lies there, and everything else is the same
# bytes on every architecture, so both packages are Multi-Arch: same and the
# packages of several architectures install side by side.
execute_process(COMMAND ${CMAKE_C_COMPILER} -dumpmachine OUTPUT_VARIABLE colvane_gnu_type
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
foreach(variable IN ITEMS ARCH MULTIARCH)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env CC=${CMAKE_C_COMPILER}
                          dpkg-architecture -t${colvane_gnu_type} -qDEB_HOST_${variable}
                  OUTPUT_VARIABLE colvane_debian_${variable} OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
if(NOT CMAKE_INSTALL_FULL_LIBDIR STREQUAL "/usr/lib/${colvane_debian_MULTIARCH}")
  message(FATAL_ERROR "COLVANE_DEBIAN: the libraries go to ${CMAKE_INSTALL_FULL_LIBDIR}, the "
                      "packages need /usr/lib/${colvane_debian_MULTIARCH} "
                      "(-DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_LIBDIR=lib/${colvane_debian_MULTIARCH})")
endif()
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${colvane_debian_ARCH})
# CPack (3.25) has no setting for the Multi-Arch field; it writes each field as
# "Name: value" and a line end, so the field rides on the line of Priority,
# which both packages share. .ci/deb checks that dpkg-deb reads it.
string(APPEND CPACK_DEBIAN_PACKAGE_PRIORITY "\nMulti-Arch: same")

# Both packages' /usr/share/doc/<package>/copyright, in Debian's
# machine-readable format: the licence's text after its short name, each line
# indented by one space and a blank line written " .", and changelog.Debian.gz.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE colvane_licence)
string(STRIP "${colvane_licence}" colvane_licence)
string(REPLACE "\n\n" "\n.\n" colvane_licence "${colvane_licence}")
string(REPLACE "\n" "\n " colvane_licence "${colvane_licence}")
file(WRITE ${colvane_debian_build}/copyright
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: Colvane\n"
  "Upstream-Contact: ${CPACK_PACKAGE_CONTACT}\n"
  "\n"
  "Files: *\n"
  "Copyright: 2026 The Colvane authors\n"
  "License: MIT\n"
  "\n"
  "License: MIT\n"
  " ${colvane_licence}\n")

find_program(COLVANE_GZIP gzip REQUIRED)
execute_process(COMMAND ${COLVANE_GZIP} -9n -c ${colvane_debian_source}/changelog
                OUTPUT_FILE ${colvane_debian_build}/changelog.Debian.gz
                COMMAND_ERROR_IS_FATAL ANY)

foreach(component IN ITEMS Runtime Development)
  string(TOUPPER ${component} upper)
  install(FILES ${colvane_debian_build}/copyright ${colvane_debian_build}/changelog.Debian.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_DEBIAN_${upper}_PACKAGE_NAME}
    COMPONENT ${component})
endforeach()

# The static archive in libcolvane-dev.
install(TARGETS colvane_static ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development)

# After the install's own strip (CPack strips the shared library), the
# .comment section (the compiler's name) goes from the library and from every
# member of the archive.
find_program(COLVANE_OBJCOPY NAMES ${CMAKE_OBJCOPY} objcopy REQUIRED)
mark_as_advanced(COLVANE_OBJCOPY)
set(colvane_debian_components Runtime Development)
set(colvane_debian_targets Colvane colvane_static)
foreach(component target IN ZIP_LISTS colvane_debian_components colvane_debian_targets)
  install(CODE "execute_process(COMMAND \"${COLVANE_OBJCOPY}\" --remove-section=.comment
    --enable-deterministic-archives
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:${target}>\"
    COMMAND_ERROR_IS_FATAL ANY)" COMPONENT ${component})
endforeach()

# What cpack.cmake needs of this build.
set(CPACK_COLVANE_DEBIAN_SOURCE ${colvane_debian_source})
set(CPACK_COLVANE_DEBIAN_BUILD ${colvane_debian_build})
set(CPACK_COLVANE_DEBIAN_VERSION ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
set(CPACK_COLVANE_DEBIAN_LIBDIR ${CMAKE_INSTALL_FULL_LIBDIR})
file(GENERATE OUTPUT ${colvane_debian_build}/library.cmake
  CONTENT "set(colvane_library \"$<TARGET_FILE:Colvane>\")\n")
