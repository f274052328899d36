# SPDX-License-Identifier: MIT
# How the package's libraries are built.
#
# mirx_library(<target> EXPORT_NAME <name> BASE_NAME <MACRO_BASE> SOURCES <file>...
#              [HEADERS <header>...] [INTERNAL_HEADERS <header>...])
#   A library of the package, Mirx::<name>: static unless BUILD_SHARED_LIBS, versioned, with
#   C++20 as a usage requirement and its export header <mirx/<Name>Export.h> defining
#   <MACRO_BASE>_EXPORT, the mark of what a shared build exports. Its HEADERS are its public
#   ones, named <mirx/<folder>/<header>> after their place in the source tree: the library and
#   everything that links it find them in an include tree of the library's own, made at
#   configure time (links to the sources), which holds them and the export header and nothing
#   else; that tree is also what is installed. INTERNAL_HEADERS, named the same way, are found
#   by the library alone. So a source finds only the headers of the libraries it links, and an
#   include that runs against them does not build.
#
# mirx_start_object(<target> <source>)
#   Builds <source> as the static archive <target>_start and links it whole into everything
#   that links <target>, so that its static objects run in every program, whatever the
#   linker would otherwise leave out.
include(GenerateExportHeader)

# mirx_header_tree(<tree> <header>...)
#   Makes <tree>/mirx/<path of the header in the source tree> a link to each header (paths
#   relative to the current source directory), after removing what the tree held before.
function(mirx_header_tree tree)
  file(REMOVE_RECURSE "${tree}")
  foreach(header IN LISTS ARGN)
    get_filename_component(source "${header}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    file(RELATIVE_PATH name "${PROJECT_SOURCE_DIR}" "${source}")
    get_filename_component(folder "${tree}/mirx/${name}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    file(CREATE_LINK "${source}" "${tree}/mirx/${name}" SYMBOLIC)
  endforeach()
endfunction()

function(mirx_library target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "EXPORT_NAME;BASE_NAME"
    "SOURCES;HEADERS;INTERNAL_HEADERS")
  add_library(${target} ${arg_SOURCES} ${arg_HEADERS} ${arg_INTERNAL_HEADERS})
  add_library(Mirx::${arg_EXPORT_NAME} ALIAS ${target})
  set(tree "${PROJECT_BINARY_DIR}/include/${target}")
  mirx_header_tree("${tree}" ${arg_HEADERS})
  set(headers)
  foreach(header IN LISTS arg_HEADERS)
    get_filename_component(source "${header}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND headers "${source}")
  endforeach()
  set_target_properties(${target} PROPERTIES MIRX_HEADERS "${headers}" MIRX_INCLUDE_TREE "${tree}")
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${tree}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  if(arg_INTERNAL_HEADERS)
    mirx_header_tree("${tree}-internal" ${arg_INTERNAL_HEADERS})
    target_include_directories(${target} PRIVATE "${tree}-internal")
  endif()
  target_compile_features(${target} PUBLIC cxx_std_20)
  target_compile_options(${target} PRIVATE ${MIRX_WARNINGS})
  set_target_properties(${target} PROPERTIES
    EXPORT_NAME ${arg_EXPORT_NAME}
    POSITION_INDEPENDENT_CODE ON
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    # Installed side by side, the shared libraries find each other.
    INSTALL_RPATH "$ORIGIN"
    # A shared library exports what its export macro marks, nothing else.
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  string(SUBSTRING "${arg_EXPORT_NAME}" 0 1 first)
  string(SUBSTRING "${arg_EXPORT_NAME}" 1 -1 rest)
  string(TOUPPER "${first}" first)
  generate_export_header(${target}
    BASE_NAME ${arg_BASE_NAME}
    EXPORT_FILE_NAME "${tree}/mirx/${first}${rest}Export.h")
  set_property(GLOBAL APPEND PROPERTY MIRX_LIBRARIES ${target})
endfunction()

function(mirx_start_object target source)
  set(start ${target}_start)
  get_target_property(name ${target} EXPORT_NAME)
  add_library(${start} STATIC ${source})
  target_compile_options(${start} PRIVATE ${MIRX_WARNINGS})
  target_link_libraries(${start} PRIVATE ${target})
  set_target_properties(${start} PROPERTIES
    EXPORT_NAME ${name}_start
    POSITION_INDEPENDENT_CODE ON)
  # The exported name is spelled out: CMake does not rename targets inside LINK_LIBRARY.
  target_link_libraries(${target} INTERFACE
    "$<BUILD_INTERFACE:$<LINK_LIBRARY:WHOLE_ARCHIVE,${start}>>"
    "$<INSTALL_INTERFACE:$<LINK_LIBRARY:WHOLE_ARCHIVE,Mirx::${name}_start>>")
endfunction()
