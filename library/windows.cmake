# Windows: Colvane.dll exports the functions of exports.txt under their plain
# names and their export numbers, carries a version resource and needs nothing
# but KERNEL32.dll and the C runtime DLL.

# The module-definition file, written from exports.txt. In 32-bit objects a
# stdcall function is named name@bytes, so each plain export name is bound to
# that internal name.
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/exports.txt colvane_exports REGEX "^[0-9]")
set(colvane_def "LIBRARY Colvane\nEXPORTS\n")
foreach(line IN LISTS colvane_exports)
  if(NOT line MATCHES "^([0-9]+) ([A-Za-z_]+) ([0-9]+)$")
    message(FATAL_ERROR "exports.txt: bad line '${line}'")
  endif()
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    string(APPEND colvane_def "    ${CMAKE_MATCH_2} = ${CMAKE_MATCH_2}@${CMAKE_MATCH_3} @${CMAKE_MATCH_1}\n")
  else()
    string(APPEND colvane_def "    ${CMAKE_MATCH_2} @${CMAKE_MATCH_1}\n")
  endif()
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/exports.txt)
file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/Colvane.def CONTENT "${colvane_def}")

enable_language(RC)
configure_file(colvane.rc.in ${CMAKE_CURRENT_BINARY_DIR}/colvane.rc @ONLY)

target_sources(Colvane PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/Colvane.def
  ${CMAKE_CURRENT_BINARY_DIR}/colvane.rc)
# Colvane.dll, not libColvane-1.dll; the import library is Colvane.lib.
set_target_properties(Colvane PROPERTIES PREFIX "" IMPORT_PREFIX "" IMPORT_SUFFIX ".lib")
if(MINGW)
  # libgcc, libstdc++ and winpthread go inside the DLL.
  target_link_options(Colvane PRIVATE -static)
endif()
