# SPDX-License-Identifier: MIT
# Fails when any of FILES (object files, "|"-separated) holds an AVX-512
# instruction: an EVEX-encoded one (its first byte, after any address-size or
# segment prefix, is 62h in 64-bit code), or one that names a zmm register, a
# mask register or one of the vector registers 16 to 31.
#   cmake -DOBJDUMP=<objdump> -DFILES=<a.o|b.o|...> -P no_avx512.cmake
string(REPLACE "|" ";" files "${FILES}")
set(instructions 0)
foreach(f IN LISTS files)
  execute_process(COMMAND ${OBJDUMP} -d --wide --no-addresses ${f} OUTPUT_VARIABLE dis
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} -d ${f} failed")
  endif()
  string(REGEX MATCHALL "\n\t[0-9a-f][0-9a-f] [^\n]*" lines "${dis}")
  list(LENGTH lines n)
  math(EXPR instructions "${instructions} + ${n}")
  string(REGEX MATCHALL
         "\n\t((26|2e|36|3e|64|65|67) )*62 [^\n]*|\n[^\n]*(%zmm|%k[0-7]|%[xy]mm(1[6-9]|2[0-9]|3[01]))[^\n]*"
         found "${dis}")
  if(found)
    list(SUBLIST found 0 5 some)
    string(REPLACE ";" "" some "${some}")
    message(FATAL_ERROR "AVX-512 instructions in ${f}:${some}")
  endif()
endforeach()
if(instructions EQUAL 0)
  message(FATAL_ERROR "no instructions read from ${FILES}")
endif()
list(LENGTH files n)
message(STATUS "${n} objects, ${instructions} instructions, none of them AVX-512")
