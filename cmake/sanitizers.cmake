# SPDX-License-Identifier: MIT
# COLVANE_SANITIZE: the sanitizers every target is compiled and linked with,
# such as "address;undefined" or "thread" (GCC and Clang); a finding stops the
# program, frames keep their pointer for the reports, and the fuzz build adds
# libFuzzer's instrumentation. Set this, not -fsanitize in CMAKE_*_FLAGS: the
# parts that cannot take a sanitizer runtime (the Python example, Mono, the
# consumers) are left out when it is set.
set(COLVANE_SANITIZE "" CACHE STRING "Sanitizers to build with, e.g. address;undefined or thread")
if(NOT COLVANE_SANITIZE)
  return()
endif()
if(MSVC)
  message(FATAL_ERROR "COLVANE_SANITIZE needs GCC or Clang")
endif()
list(JOIN COLVANE_SANITIZE "," colvane_sanitizers)
set(colvane_sanitize_compile ${colvane_sanitizers})
if(COLVANE_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  string(APPEND colvane_sanitize_compile ",fuzzer-no-link")
endif()
add_compile_options(-fsanitize=${colvane_sanitize_compile} -fno-sanitize-recover=all
                    -fno-omit-frame-pointer)
add_link_options(-fsanitize=${colvane_sanitizers})
