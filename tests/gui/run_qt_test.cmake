# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one Qt Test program of the Windows build under Wine and shows its
# report: under Wine, Qt Test writes nothing to the console, but writes its
# report to a file (-o FILE,txt) and its exit code is right.
# Usage: cmake -DPROGRAM=<exe> -DREPORT=<file> [-DPLATFORM=offscreen]
#              [-DLAUNCHER=<wine;...>] -P run_qt_test.cmake
file(REMOVE "${REPORT}")
set(arguments -o "${REPORT},txt")
if(PLATFORM)
  # The program's environment does not come from the shell under Wine:
  # the platform is an argument.
  list(PREPEND arguments -platform ${PLATFORM})
endif()
execute_process(COMMAND ${LAUNCHER} "${PROGRAM}" ${arguments}
                RESULT_VARIABLE result)
if(EXISTS "${REPORT}")
  file(READ "${REPORT}" report)
  message("${report}")
endif()
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} failed: ${result}")
endif()
