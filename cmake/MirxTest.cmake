# SPDX-License-Identifier: MIT
# mirx_add_test(<name> SOURCES <file>... LIBRARIES <target>... [OWN_MAIN] [ENVIRONMENT <VAR=value>...])
# A GoogleTest program built with the project's warnings, its tests discovered into CTest;
# a parameterised test needs a name generator that names its parameters.
# Without OWN_MAIN it links GoogleTest's main. Without ENVIRONMENT its tests run on Qt's
# offscreen platform.
include(GoogleTest)

function(mirx_add_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "OWN_MAIN" "" "SOURCES;LIBRARIES;ENVIRONMENT")
  if(NOT arg_SOURCES)
    message(FATAL_ERROR "mirx_add_test(${name}): no SOURCES")
  endif()
  add_executable(${name} ${arg_SOURCES})
  target_compile_options(${name} PRIVATE ${MIRX_WARNINGS})
  if(arg_OWN_MAIN)
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} GTest::gtest)
  else()
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} GTest::gtest_main)
  endif()
  if(NOT DEFINED arg_ENVIRONMENT)
    set(arg_ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
  # Parameterised tests are named by their name generators alone, not by a dump of the value.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "${arg_ENVIRONMENT}")
endfunction()
