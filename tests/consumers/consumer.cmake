# SPDX-License-Identifier: MIT
# The part every consumer project shares, after it has found Colvane: the kind
# of library it got, and consumer.c built and run against it as its test.
# COLVANE_EXPECT: SHARED_LIBRARY or STATIC_LIBRARY, the kind the test wants.
set(COLVANE_EXPECT "" CACHE STRING "The kind of library Colvane::Colvane must be")
get_target_property(kind Colvane::Colvane TYPE)
message(STATUS "Colvane::Colvane is a ${kind}")
if(COLVANE_EXPECT AND NOT kind STREQUAL COLVANE_EXPECT)
  message(FATAL_ERROR "Colvane::Colvane is a ${kind}, not a ${COLVANE_EXPECT}")
endif()

add_executable(consumer ${CMAKE_CURRENT_LIST_DIR}/consumer.c)
target_link_libraries(consumer PRIVATE Colvane::Colvane)

enable_testing()
add_test(NAME consumer COMMAND consumer)
set_tests_properties(consumer PROPERTIES PASS_REGULAR_EXPRESSION "field 3 = 1000")
