# SPDX-License-Identifier: MIT
# Install rules, in three components:
#   Runtime      the shared library (on Windows the DLL) and the licence
#   Development  the headers, the SONAME-less link (on Windows the import
#                libraries and the .def) or the static archive, the CMake
#                package, colvane.pc and, off Windows, the manual pages
#   Sample       Pemrick and its sample file (Windows only)
include(CMakePackageConfigHelpers)

set(COLVANE_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Colvane CACHE STRING
    "Where the CMake package files go, relative to the prefix")
set(COLVANE_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig CACHE STRING
    "Where colvane.pc goes, relative to the prefix")

install(TARGETS Colvane EXPORT ColvaneTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime
          NAMELINK_COMPONENT Development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development)
install(FILES include/colvane.h include/colvane.hpp
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT Development)
# The licence goes with every installed tree, and so into the Windows zips; a
# Debian package carries it in its copyright file instead (cmake/debian/).
if(NOT COLVANE_DEBIAN)
  install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/colvane COMPONENT Runtime)
endif()
if(NOT WIN32)
  # colvane(3) and a page for every export, compressed at install time
  # (scripts/install_man.sh), a family's other names as symbolic links.
  install(CODE "execute_process(COMMAND sh \"${PROJECT_SOURCE_DIR}/scripts/install_man.sh\"
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man3\" COMMAND_ERROR_IS_FATAL ANY)"
    COMPONENT Development)
endif()
if(WIN32)
  # The DLL's exports with their numbers, and the import library that binds by
  # number, for callers that do.
  install(FILES ${PROJECT_BINARY_DIR}/library/colvane.def DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development)
  if(TARGET Colvane::ByNumber)
    install(FILES ${PROJECT_BINARY_DIR}/library/Colvane-by-number.lib
      DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development)
  endif()
  # MinGW's linker looks for -lcolvane as libcolvane.dll.a, among other names
  # that Colvane.lib matches only on a file system that ignores case (not on a
  # Linux host): the same import library under that name too.
  if(MINGW AND colvane_shared)
    install(FILES $<TARGET_LINKER_FILE:Colvane> DESTINATION ${CMAKE_INSTALL_LIBDIR}
      RENAME libcolvane.dll.a COMPONENT Development)
  endif()
endif()

# The declarations for callers in C# (and, on Windows, VBA and VB6).
install(FILES bindings/Colvane.cs DESTINATION ${CMAKE_INSTALL_DATADIR}/colvane COMPONENT Development)
if(WIN32)
  install(FILES bindings/Colvane.bas
    DESTINATION ${CMAKE_INSTALL_DATADIR}/colvane COMPONENT Development)
endif()

# Pemrick and its sample file, in the Windows zips only: bin/ holds them both,
# and Pemrick reads sample_t.txt from the current folder. Elsewhere the sample
# is run from the build tree; neither the prefix install nor the Debian
# packages hold it.
if(TARGET Pemrick AND WIN32)
  install(TARGETS Pemrick RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Sample)
  install(FILES sample/sample_t.txt DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Sample)
endif()

install(EXPORT ColvaneTargets NAMESPACE Colvane:: DESTINATION ${COLVANE_CMAKE_DIR}
  COMPONENT Development)
configure_package_config_file(cmake/ColvaneConfig.cmake.in
  ${PROJECT_BINARY_DIR}/ColvaneConfig.cmake INSTALL_DESTINATION ${COLVANE_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/ColvaneConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/ColvaneConfig.cmake
  ${PROJECT_BINARY_DIR}/ColvaneConfigVersion.cmake
  DESTINATION ${COLVANE_CMAKE_DIR} COMPONENT Development)

# By default colvane.pc finds its prefix from its own place (${pcfiledir}), so
# that a staged install works where it lies; a system package names its prefix.
option(COLVANE_PKGCONFIG_RELOCATABLE "colvane.pc finds its prefix from its own place" ON)
if(COLVANE_PKGCONFIG_RELOCATABLE AND NOT IS_ABSOLUTE "${COLVANE_PKGCONFIG_DIR}")
  file(RELATIVE_PATH pc_up "/prefix/${COLVANE_PKGCONFIG_DIR}" "/prefix")
  string(REGEX REPLACE "/$" "" pc_up "${pc_up}")
  set(pc_prefix "\${pcfiledir}/${pc_up}")
else()
  set(pc_prefix "${CMAKE_INSTALL_PREFIX}")
endif()
# The folders under the prefix, or as given where absolute.
string(REGEX REPLACE "^([^/].*)$" "\${prefix}/\\1" pc_libdir "${CMAKE_INSTALL_LIBDIR}")
string(REGEX REPLACE "^([^/].*)$" "\${prefix}/\\1" pc_includedir "${CMAKE_INSTALL_INCLUDEDIR}")
# -lcolvane: libcolvane.so or libcolvane.a, with MinGW libcolvane.dll.a;
# -lColvane (Colvane.lib) for other Windows toolchains and a static MinGW build.
# A static build's users get COLVANE_STATIC, as its CMake target gives.
if(WIN32 AND NOT (MINGW AND colvane_shared))
  set(pc_library Colvane)
else()
  set(pc_library colvane)
endif()
set(pc_cflags "")
if(NOT colvane_shared)
  set(pc_cflags " -DCOLVANE_STATIC")
endif()
configure_file(cmake/colvane.pc.in ${PROJECT_BINARY_DIR}/colvane.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/colvane.pc DESTINATION ${COLVANE_PKGCONFIG_DIR}
  COMPONENT Development)
