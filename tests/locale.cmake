# SPDX-License-Identifier: MIT
# The locale test's decimal-comma locale for a cross build to Linux, whose C
# library under qemu-user reads the host's compiled locales and rejects those
# of the other byte order (s390x's here): de_DE.UTF-8 compiled for the target's
# byte order, read by the tests given colvane_locale_properties (LOCPATH).
# Without localedef or the locale's sources (Debian: locales) the test skips.
set(colvane_locale_properties "")
if(NOT CMAKE_CROSSCOMPILING OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  return()
endif()
find_program(COLVANE_LOCALEDEF NAMES localedef)
if(NOT COLVANE_LOCALEDEF OR NOT EXISTS /usr/share/i18n/locales/de_DE)
  message(STATUS "No localedef or no de_DE locale source: the locale test may skip")
  return()
endif()
if(CMAKE_CXX_BYTE_ORDER STREQUAL "BIG_ENDIAN")
  set(order --big-endian)
else()
  set(order --little-endian)
endif()
set(folder ${CMAKE_CURRENT_BINARY_DIR}/locale)
add_custom_command(OUTPUT ${folder}/de_DE.UTF-8/LC_NUMERIC
  COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
  COMMAND ${COLVANE_LOCALEDEF} ${order} -i de_DE -f UTF-8 ${folder}/de_DE.UTF-8
  COMMENT "The de_DE.UTF-8 locale for the target (${CMAKE_CXX_BYTE_ORDER})" VERBATIM)
add_custom_target(colvane_test_locale ALL DEPENDS ${folder}/de_DE.UTF-8/LC_NUMERIC)
set(colvane_locale_properties ENVIRONMENT LOCPATH=${folder})
