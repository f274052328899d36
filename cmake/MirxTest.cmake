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

# mirx_add_xcb_run(<target> [NAME <test name>] [ARGS <argument>...] [ENVIRONMENT <VAR=value>...])
# The whole of a test program once more on Qt's xcb platform, as one CTest test, on an Xvfb
# display of its own (tests/e2e/xcb_run.sh): windows, focus and the backing store as on a
# Linux desktop. The test is named <target>@xcb unless NAME says otherwise. Without Xvfb and
# xdotool there is no such test.
find_program(MIRX_XVFB Xvfb)
find_program(MIRX_XDOTOOL xdotool)
function(mirx_add_xcb_run target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "NAME" "ARGS;ENVIRONMENT")
  if(NOT MIRX_XVFB OR NOT MIRX_XDOTOOL)
    return()
  endif()
  if(NOT arg_NAME)
    set(arg_NAME "${target}@xcb")
  endif()
  add_test(NAME ${arg_NAME}
    COMMAND ${PROJECT_SOURCE_DIR}/tests/e2e/xcb_run.sh $<TARGET_FILE:${target}> ${arg_ARGS})
  set_tests_properties(${arg_NAME} PROPERTIES TIMEOUT 600 LABELS xcb)
  if(arg_ENVIRONMENT)
    set_tests_properties(${arg_NAME} PROPERTIES ENVIRONMENT "${arg_ENVIRONMENT}")
  endif()
endfunction()
