# SPDX-License-Identifier: MIT
# CPack: Debian packages on Linux (libcolvane1 with the shared library,
# libcolvane-dev with headers, static archive, CMake package, colvane.pc and
# manual pages); on Windows a zip of everything installed, Pemrick,
# README-windows.txt and the licence included.
set(CPACK_PACKAGE_NAME colvane)
set(CPACK_PACKAGE_VENDOR "Colvane")
set(CPACK_PACKAGE_CONTACT "Colvane maintainers <maintainers@colvane.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "read single fields out of one line of delimited or fixed-position text")
# Debian shows each line of the description as it stands: keep them within 79
# columns.
set(CPACK_PACKAGE_DESCRIPTION
    "Colvane is a small, stateless shared library with a flat C API that reads\n\
single fields out of one line of text: comma-separated and tab-separated\n\
records with double-quote quoting, and fixed-position records. It returns a\n\
field as text, as its length, as a 32-bit integer, a float or a double, or\n\
counts the fields, always with an integer status. Conversions do not depend\n\
on the locale.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libcolvane${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libcolvane-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)

set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}\n\nThis package holds the shared library.")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}\n\n\
This package holds the headers, the static archive, the CMake package,\n\
colvane.pc and the manual pages.")
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS Runtime)
# The sample program stays out of the Debian packages.
set(CPACK_COMPONENTS_ALL Runtime Development)

if(COLVANE_DEBIAN)
  include(${CMAKE_CURRENT_LIST_DIR}/debian/debian.cmake)
endif()
if(NOT WIN32)
  # The Debian packages need a build configured for them (COLVANE_DEBIAN, as
  # the package preset does); cpack.cmake refuses to make them from any other.
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/debian/cpack.cmake)
  set(CPACK_COLVANE_DEBIAN ${COLVANE_DEBIAN})
else()
  # The zip's name and the MinGW-w64 compiler that README-windows.txt names.
  set(colvane_windows_arch x64)
  set(colvane_windows_gcc x86_64-w64-mingw32-gcc)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(colvane_windows_arch x86)
    set(colvane_windows_gcc i686-w64-mingw32-gcc)
  endif()
  math(EXPR colvane_windows_bits "${CMAKE_SIZEOF_VOID_P} * 8")
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME colvane-${PROJECT_VERSION}-windows-${colvane_windows_arch})
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  # The short text on use names the DLL and its import library as built.
  configure_file(cmake/README-windows.txt.in ${PROJECT_BINARY_DIR}/README-windows.txt.in @ONLY)
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/README-windows.txt
       INPUT ${PROJECT_BINARY_DIR}/README-windows.txt.in NEWLINE_STYLE CRLF)
  install(FILES ${PROJECT_BINARY_DIR}/README-windows.txt DESTINATION . COMPONENT Runtime)
endif()

include(CPack)
