# SPDX-License-Identifier: MIT
# CPack: Debian packages on Linux (libcolvane1 with the shared library,
# libcolvane-dev with headers, CMake package, colvane.pc and manual pages); on Windows a zip
# of everything installed, Pemrick and README-windows.txt included.
set(CPACK_PACKAGE_NAME colvane)
set(CPACK_PACKAGE_VENDOR "Colvane")
set(CPACK_PACKAGE_CONTACT "Colvane maintainers <maintainers@colvane.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "read single fields out of one line of delimited or fixed-position text")
set(CPACK_PACKAGE_DESCRIPTION
    "Colvane is a small, stateless shared library with a flat C API that reads single\n\
fields out of one line of text: comma-separated and tab-separated records with\n\
double-quote quoting, and fixed-position records. It returns a field as text, as\n\
its length, as a 32-bit integer, a float or a double, or counts the fields, always\n\
with an integer status. Conversions do not depend on the locale.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libcolvane${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libcolvane-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)

set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}\n\nThis package holds the shared library.")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}\n\nThis package holds the headers, the CMake package, colvane.pc and the manual pages.")
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS Runtime)
# The sample program stays out of the Debian packages.
set(CPACK_COMPONENTS_ALL Runtime Development)

if(WIN32)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(colvane_windows_arch x86)
  else()
    set(colvane_windows_arch x64)
  endif()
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
