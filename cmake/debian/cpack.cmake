# SPDX-License-Identifier: MIT
# Read by CPack before it makes the packages (CPACK_PROJECT_CONFIG_FILE). For the
# Debian packages it gives libcolvane1 what dh_shlibdeps and dh_makeshlibs give
# a Debian library package:
#   - its dependencies, from dpkg-shlibdeps on the built library;
#   - its symbols file: libcolvane1.symbols here, held to the library by
#     dpkg-gensymbols -c4, so that an export missing from either stops the
#     packaging with the difference;
#   - its shlibs file, asking for the newest version in the symbols file;
#   - the ldconfig trigger in place of maintainer scripts.
# CPack's own dependency and shlibs generation stay off: with either on, it
# adds postinst and postrm scripts that call ldconfig.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
if(NOT CPACK_COLVANE_DEBIAN)
  message(FATAL_ERROR "Debian packages come from a build configured with -DCOLVANE_DEBIAN=ON: "
                      "cmake --workflow --preset package")
endif()
include(${CPACK_COLVANE_DEBIAN_BUILD}/library.cmake)
set(package ${CPACK_DEBIAN_RUNTIME_PACKAGE_NAME})
set(work ${CPACK_COLVANE_DEBIAN_BUILD}/${package})
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work}/debian)

# dpkg-shlibdeps wants to run in a source package's folder.
file(WRITE ${work}/debian/control "")
execute_process(COMMAND dpkg-shlibdeps -O ${colvane_library}
                WORKING_DIRECTORY ${work} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "shlibs:Depends=([^\n]+)")
  message(FATAL_ERROR "dpkg-shlibdeps ${colvane_library} failed (${rc}): ${out}")
endif()
set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "${CMAKE_MATCH_1}")

set(symbols ${CPACK_COLVANE_DEBIAN_SOURCE}/${package}.symbols)
execute_process(COMMAND dpkg-gensymbols -c4 -p${package} -v${CPACK_COLVANE_DEBIAN_VERSION}
                        -e${colvane_library} -I${symbols} -O${work}/symbols
                WORKING_DIRECTORY ${work} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${colvane_library} does not match ${symbols} (dpkg-gensymbols above): "
                      "an export was added or removed")
endif()

# shlibs: the library's name and SONAME version, and the newest version that
# brought a symbol.
file(STRINGS ${work}/symbols lines)
set(newest 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ]+)\\.so\\.([0-9]+) ")
    set(name ${CMAKE_MATCH_1})
    set(soversion ${CMAKE_MATCH_2})
  elseif(line MATCHES "^ [^ ]+ ([^ ]+)$" AND CMAKE_MATCH_1 VERSION_GREATER newest)
    set(newest ${CMAKE_MATCH_1})
  endif()
endforeach()
file(WRITE ${work}/shlibs "${name} ${soversion} ${package} (>= ${newest})\n")
file(WRITE ${work}/triggers "activate-noawait ldconfig\n")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${work}/shlibs ${work}/symbols ${work}/triggers)
