# SPDX-License-Identifier: MIT
# colvane_warnings: the warning set every target of the project compiles with.
add_library(colvane_warnings INTERFACE)
if(MSVC)
  target_compile_options(colvane_warnings INTERFACE /W4 $<$<BOOL:${COLVANE_WERROR}>:/WX>)
else()
  target_compile_options(colvane_warnings INTERFACE -Wall -Wextra -Wconversion
                         $<$<BOOL:${COLVANE_WERROR}>:-Werror>)
endif()
