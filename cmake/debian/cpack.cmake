# SPDX-License-Identifier: MIT
# Read by CPack before it makes the packages (CPACK_PROJECT_CONFIG_FILE): for
# the Debian packages, what dh_shlibdeps and dh_makeshlibs give a library
# package, each below. CPack's own dependency and shlibs generation stay off:
# with either on, it adds postinst and postrm scripts that call ldconfig.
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

# libcolvane1's dependencies: dpkg-shlibdeps wants to run in a source
# package's folder, and reads a library where its package holds it: in the
# package's tree (the folder with DEBIAN/), at the path it is installed to,
# debian/libcolvane1/usr/lib/<triplet>/ here, so that it knows the library's
# package and folder. DEB_HOST_ARCH is the package's architecture, whose
# folders it looks the C runtime up in.
file(WRITE ${work}/debian/control "")
set(tree ${work}/debian/${package})
file(MAKE_DIRECTORY ${tree}/DEBIAN)
file(COPY ${colvane_library} DESTINATION ${tree}${CPACK_COLVANE_DEBIAN_LIBDIR})
get_filename_component(library_name ${colvane_library} NAME)
set(staged_library ${tree}${CPACK_COLVANE_DEBIAN_LIBDIR}/${library_name})
execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_HOST_ARCH=${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}
                        dpkg-shlibdeps -O ${staged_library}
                WORKING_DIRECTORY ${work} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "shlibs:Depends=([^\n]+)")
  message(FATAL_ERROR "dpkg-shlibdeps ${colvane_library} failed (${rc}): ${out}")
endif()
set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "${CMAKE_MATCH_1}")

# Its symbols file: libcolvane1.symbols here, held to the library by
# dpkg-gensymbols -c4, so that an export missing from either stops the
# packaging with the difference.
set(symbols ${CPACK_COLVANE_DEBIAN_SOURCE}/${package}.symbols)
execute_process(COMMAND dpkg-gensymbols -c4 -p${package} -v${CPACK_COLVANE_DEBIAN_VERSION}
                        -a${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}
                        -e${staged_library} -I${symbols} -O${work}/symbols
                WORKING_DIRECTORY ${work} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${colvane_library} does not match ${symbols} (dpkg-gensymbols above): "
                      "an export was added or removed")
endif()

# Its shlibs file: the library's name and SONAME version, and the newest
# version that brought a symbol; and the ldconfig trigger in place of
# maintainer scripts.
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
