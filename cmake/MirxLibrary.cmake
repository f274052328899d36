# SPDX-License-Identifier: MIT
# How the package's libraries are built.
#
# mirx_library(<target> EXPORT_NAME <name> BASE_NAME <MACRO_BASE> SOURCES <file>...)
#   A library of the package, Mirx::<name>: static unless BUILD_SHARED_LIBS, versioned, with
#   C++20 as a usage requirement and its export header <mirx/<Name>Export.h> defining
#   <MACRO_BASE>_EXPORT, the mark of what a shared build exports.
#
# mirx_start_object(<target> <source>)
#   Builds <source> as the static archive <target>_start and links it whole into everything
#   that links <target>, so that its static objects run in every program, whatever the
#   linker would otherwise leave out.
include(GenerateExportHeader)

set(MIRX_GENERATED_INCLUDE "${PROJECT_BINARY_DIR}/include")

function(mirx_library target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "EXPORT_NAME;BASE_NAME" "SOURCES")
  add_library(${target} ${arg_SOURCES})
  add_library(Mirx::${arg_EXPORT_NAME} ALIAS ${target})
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
    $<BUILD_INTERFACE:${MIRX_GENERATED_INCLUDE}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/mirx>)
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
    EXPORT_FILE_NAME "${MIRX_GENERATED_INCLUDE}/mirx/${first}${rest}Export.h")
  set_property(GLOBAL APPEND PROPERTY MIRX_EXPORT_HEADERS
    "${MIRX_GENERATED_INCLUDE}/mirx/${first}${rest}Export.h")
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
