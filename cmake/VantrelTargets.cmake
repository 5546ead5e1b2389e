# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers every layer's CMakeLists uses: the project's warnings and one call
# per test program.

option(VANTREL_WERROR "Treat compiler warnings as errors (CI turns it on)" OFF)

# Warnings are set per target so that third-party headers are not ours to fix.
function(vantrel_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 /permissive-)
    if(VANTREL_WERROR)
      target_compile_options(${target} PRIVATE /WX)
    endif()
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
      -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast
      -Wnon-virtual-dtor -Woverloaded-virtual)
    if(VANTREL_WERROR)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
    if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      # A test's fixture lives in its file's anonymous namespace and TEST_F
      # derives from it at file scope: fine in a file of its own, but GCC
      # takes a file included into a unity source for a header and warns.
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# vantrel_add_test(NAME SOURCES... [LIBS libs...] [DEFINITIONS defs...]
#                  [QT [GUILESS]] [PREFIX prefix])
# One GoogleTest program (each test case becomes a CTest test), or with QT a
# Qt Test program run headless as a single CTest test (GUILESS: one made
# with QTEST_GUILESS_MAIN, which takes no -platform).
function(vantrel_add_test name)
  cmake_parse_arguments(ARG "QT;GUILESS" "PREFIX" "SOURCES;LIBS;DEFINITIONS"
                        ${ARGN})
  if(ARG_QT)
    qt_add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
  else()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main)
  endif()
  target_compile_definitions(${name} PRIVATE ${ARG_DEFINITIONS})
  vantrel_warnings(${name})
  if(ARG_QT AND WIN32)
    # A static Qt has no plugin but those linked in: offscreen for the
    # headless runs, windows for the runs on a display.
    qt_import_plugins(${name} INCLUDE Qt6::QOffscreenIntegrationPlugin
                                      Qt6::QWindowsIntegrationPlugin)
    if(ARG_GUILESS)
      vantrel_add_wine_qt_test(${name} ${name} "")
    else()
      vantrel_add_wine_qt_test(${name} ${name} offscreen)
    endif()
  elseif(ARG_QT)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
  else()
    gtest_discover_tests(${name} TEST_PREFIX "${ARG_PREFIX}"
                         DISCOVERY_TIMEOUT 120)
  endif()
endfunction()

# vantrel_add_wine_qt_test(TEST_NAME TARGET PLATFORM [LOGPIXELS dpi]
#                          [LAUNCHER launcher...])
# A Qt Test program of the Windows build run under Wine on a Qt platform
# plugin (offscreen, or windows with a display launcher such as xvfb-run),
# its report shown in the test's output; LOGPIXELS runs it with the screen
# at that density. The runs on the windows plugin take turns: the density
# is the whole prefix's.
function(vantrel_add_wine_qt_test test_name target platform)
  cmake_parse_arguments(ARG "" "LOGPIXELS" "LAUNCHER" ${ARGN})
  add_test(NAME ${test_name} COMMAND ${CMAKE_COMMAND}
    "-DLAUNCHER=${ARG_LAUNCHER};${CMAKE_CROSSCOMPILING_EMULATOR}"
    -DPROGRAM=$<TARGET_FILE:${target}>
    -DREPORT=${CMAKE_CURRENT_BINARY_DIR}/${test_name}.txt
    -DPLATFORM=${platform}
    -DLOGPIXELS=${ARG_LOGPIXELS}
    -DWINE=${CMAKE_CROSSCOMPILING_EMULATOR}
    -P ${PROJECT_SOURCE_DIR}/tests/gui/run_qt_test.cmake)
  set_tests_properties(${test_name} PROPERTIES TIMEOUT 600)
  if(platform STREQUAL "windows")
    set_tests_properties(${test_name} PROPERTIES RESOURCE_LOCK wine_screen)
  endif()
endfunction()
