# SPDX-License-Identifier: MIT
# Windows: Colvane.dll exports the functions of exports.txt under their plain
# names and their export numbers, carries a version resource and needs nothing
# but KERNEL32.dll and the C runtime DLL.

# Colvane-link.def links the DLL with MinGW; Colvane-by-number.def makes the
# import library of callers that bind by number (NONAME: the import names the
# number). 32-bit stdcall functions are name@bytes in objects, the DLL exports
# them as name (--kill-at), its import libraries keep name@bytes.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(internal "\\2@\\3")
else()
  set(internal "\\2")
endif()
colvane_export_lines(colvane_link_def "    ${internal} @\\1")
colvane_export_lines(colvane_by_number_def "    ${internal} @\\1 NONAME")
file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/Colvane-link.def
     CONTENT "LIBRARY Colvane\nEXPORTS\n${colvane_link_def}")
file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/Colvane-by-number.def
     CONTENT "LIBRARY Colvane.dll\nEXPORTS\n${colvane_by_number_def}")

enable_language(RC)
configure_file(colvane.rc.in ${CMAKE_CURRENT_BINARY_DIR}/colvane.rc @ONLY)

# Colvane.dll, not libColvane-1.dll; the import library is Colvane.lib.
set_target_properties(Colvane PROPERTIES PREFIX "" IMPORT_PREFIX "" IMPORT_SUFFIX ".lib")
target_sources(Colvane PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/colvane.rc)
if(NOT MINGW)
  # Microsoft's linker binds each plain name of colvane.def to its decorated
  # stdcall symbol itself.
  target_sources(Colvane PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/colvane.def)
  return()
endif()

target_sources(Colvane PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/Colvane-link.def)
# libgcc, libstdc++ and winpthread go inside the DLL.
target_link_options(Colvane PRIVATE -static)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  target_link_options(Colvane PRIVATE -Wl,--kill-at)
endif()

if(NOT CMAKE_DLLTOOL)
  message(FATAL_ERROR "no dlltool for the target (CMAKE_DLLTOOL)")
endif()
# ld's import library would name the 32-bit functions without their @bytes,
# which the objects of stdcall callers ask for; dlltool writes it in its place.
add_custom_command(TARGET Colvane POST_BUILD
  COMMAND ${CMAKE_DLLTOOL} --kill-at --input-def ${CMAKE_CURRENT_BINARY_DIR}/Colvane-link.def
          --dllname Colvane.dll --output-lib $<TARGET_LINKER_FILE:Colvane>
  VERBATIM)

# Colvane::ByNumber: the header and an import library that binds every export
# by its number. A program linked with it names Colvane.dll's numbers in its
# import table, never the functions.
set(colvane_by_number_lib ${CMAKE_CURRENT_BINARY_DIR}/Colvane-by-number.lib)
add_custom_command(
  OUTPUT ${colvane_by_number_lib}
  COMMAND ${CMAKE_DLLTOOL} --kill-at --input-def ${CMAKE_CURRENT_BINARY_DIR}/Colvane-by-number.def
          --output-lib ${colvane_by_number_lib}
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/Colvane-by-number.def
  COMMENT "Import library of Colvane.dll by export number" VERBATIM)
add_custom_target(colvane_by_number_lib DEPENDS ${colvane_by_number_lib} Colvane)
add_library(Colvane_by_number INTERFACE)
add_library(Colvane::ByNumber ALIAS Colvane_by_number)
target_include_directories(Colvane_by_number INTERFACE
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include> $<INSTALL_INTERFACE:include>)
target_link_libraries(Colvane_by_number INTERFACE ${colvane_by_number_lib})
add_dependencies(Colvane_by_number colvane_by_number_lib)
