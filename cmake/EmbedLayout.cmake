# SPDX-License-Identifier: MIT
# mirx_embed_layout(<out-var> <name> <header>)
#   Compiles the stored layout <name>.layout of the current source directory into the program:
#   a generated source, whose path goes to <out-var>, that includes <header> and defines
#   `const char* const <name>Layout` holding the layout's text.
function(mirx_embed_layout out name header)
  set(source "${CMAKE_CURRENT_BINARY_DIR}/${name}_layout.cpp")
  add_custom_command(
    OUTPUT "${source}"
    COMMAND ${CMAKE_COMMAND} -DINPUT=${CMAKE_CURRENT_SOURCE_DIR}/${name}.layout
            -DOUTPUT=${source} -DNAME=${name} -DHEADER=${header}
            -P ${PROJECT_SOURCE_DIR}/cmake/embed_layout.cmake
    DEPENDS ${name}.layout ${PROJECT_SOURCE_DIR}/cmake/embed_layout.cmake
    COMMENT "Embedding the stored layout ${name}.layout")
  set(${out} "${source}" PARENT_SCOPE)
endfunction()
