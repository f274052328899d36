# SPDX-License-Identifier: MIT
# mirx_extract_program(<page> <marker> <output>)
#   Writes the first ```cpp block after the line <!-- <marker> --> of <page> to <output>, and
#   makes the configuration depend on the page.
function(mirx_extract_program page marker output)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${page}")
  file(READ "${page}" text)
  set(opening "<!-- ${marker} -->\n```cpp\n")
  string(FIND "${text}" "${opening}" start)
  if(start EQUAL -1)
    message(FATAL_ERROR "${page} has no program after <!-- ${marker} -->")
  endif()
  string(LENGTH "${opening}" length)
  math(EXPR start "${start} + ${length}")
  string(SUBSTRING "${text}" ${start} -1 text)
  string(FIND "${text}" "```" end)
  string(SUBSTRING "${text}" 0 ${end} program)
  file(CONFIGURE OUTPUT "${output}" CONTENT "${program}" @ONLY)
endfunction()
