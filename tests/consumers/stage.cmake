# SPDX-License-Identifier: MIT
# Installs the build tree BUILD afresh under PREFIX.
#   cmake -DBUILD=<build dir> -DPREFIX=<dir> [-DCONFIG=<config>] -P stage.cmake
file(REMOVE_RECURSE "${PREFIX}")
set(config "")
if(CONFIG)
  set(config --config "${CONFIG}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}" ${config}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc})")
endif()
