# Runs Pemrick once and checks what it did.
#
#   cmake -DPROGRAM=<Pemrick> -DWORK=<folder> [options] -P run_pemrick.cmake
#
# WORK is emptied and the program runs in WORK/run, where INPUT (if given) is
# copied as sample_t.txt; with SAMPLE_DIR=ON a folder of that name stands there
# instead. Checks:
#   STATUS    expected exit status (default 0)
#   EXPECTED  file that standard output must equal byte for byte (default: no
#             output); with CRLF=ON its LF bytes are taken as CR LF
#   ERROR     text that standard error must contain (default: stderr is empty,
#             unless an emulator runs the program, which may talk there itself)
#   OUTPUT    file to send standard output to instead (no output check)
# RUN_IN=<folder> runs the program in that folder as it stands and lets its
# output through, checking the exit status only.
# EMULATOR is a command to run the program with, its arguments separated by |.

if(NOT PROGRAM)
  message(FATAL_ERROR "PROGRAM is not set")
endif()
string(REPLACE "|" ";" emulator "${EMULATOR}")
if(NOT DEFINED STATUS)
  set(STATUS 0)
endif()

if(RUN_IN)
  message("Pemrick, run in ${RUN_IN}:")
  execute_process(COMMAND ${emulator} ${PROGRAM} WORKING_DIRECTORY ${RUN_IN}
                  RESULT_VARIABLE status TIMEOUT 60)
  if(NOT status STREQUAL STATUS)
    message(FATAL_ERROR "exit status ${status}, expected ${STATUS}")
  endif()
  return()
endif()

if(NOT WORK)
  message(FATAL_ERROR "WORK is not set")
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/run)
if(INPUT)
  file(COPY_FILE ${INPUT} ${WORK}/run/sample_t.txt)
elseif(SAMPLE_DIR)
  file(MAKE_DIRECTORY ${WORK}/run/sample_t.txt)
endif()
if(NOT OUTPUT)
  set(OUTPUT ${WORK}/stdout)
endif()

execute_process(COMMAND ${emulator} ${PROGRAM} WORKING_DIRECTORY ${WORK}/run
                RESULT_VARIABLE status OUTPUT_FILE ${OUTPUT} ERROR_FILE ${WORK}/stderr
                TIMEOUT 60)
file(READ ${WORK}/stderr stderr)

set(faults "")
if(NOT status STREQUAL STATUS)
  string(APPEND faults "exit status ${status}, expected ${STATUS}\n")
endif()

if(ERROR)
  string(FIND "${stderr}" "${ERROR}" at)
  if(at LESS 0)
    string(APPEND faults "standard error does not contain \"${ERROR}\"\n")
  endif()
elseif(NOT emulator AND NOT stderr STREQUAL "")
  string(APPEND faults "standard error is not empty\n")
endif()

if(OUTPUT STREQUAL "${WORK}/stdout")
  set(expected ${WORK}/expected)
  if(EXPECTED)
    file(READ ${EXPECTED} text)
    if(CRLF)
      string(REPLACE "\n" "\r\n" text "${text}")
    endif()
    file(WRITE ${expected} "${text}")
  else()
    file(WRITE ${expected} "")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${expected} ${WORK}/stdout
                  RESULT_VARIABLE differ OUTPUT_QUIET ERROR_QUIET)
  if(differ)
    file(READ ${expected} want)
    file(READ ${WORK}/stdout got)
    string(APPEND faults "standard output differs from ${EXPECTED}\n"
           "--- expected\n${want}--- got\n${got}---\n")
  endif()
endif()

if(faults)
  message(NOTICE "${faults}--- standard error\n${stderr}---")
  message(FATAL_ERROR "Pemrick did not behave as expected (files kept in ${WORK})")
endif()
file(REMOVE_RECURSE ${WORK})
