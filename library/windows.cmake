# SPDX-License-Identifier: MIT
# Windows: Colvane.dll exports the functions of exports.txt under their plain
# names and their export numbers, carries a version resource and needs nothing
# but KERNEL32.dll and the C runtime DLL.

# Two more module-definition files, written from the list of exports that
# CMakeLists.txt read (colvane_export_*): Colvane-link.def links the DLL with
# MinGW; Colvane-by-number.def makes the import library for callers that bind
# by export number (NONAME: the import names the number, not the function). In
# 32-bit objects a stdcall function is named name@bytes; the DLL exports it as
# name (--kill-at), while its import libraries keep name@bytes for the callers'
# objects.
set(colvane_link_def "LIBRARY Colvane\nEXPORTS\n")
set(colvane_by_number_def "LIBRARY Colvane.dll\nEXPORTS\n")
foreach(name number bytes IN ZIP_LISTS colvane_export_names colvane_export_numbers
                                       colvane_export_bytes)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(internal ${name}@${bytes})
  else()
    set(internal ${name})
  endif()
  string(APPEND colvane_link_def "    ${internal} @${number}\n")
  string(APPEND colvane_by_number_def "    ${internal} @${number} NONAME\n")
endforeach()
file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/Colvane-link.def CONTENT "${colvane_link_def}")
file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/Colvane-by-number.def
     CONTENT "${colvane_by_number_def}")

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
