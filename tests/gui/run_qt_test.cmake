# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one Qt Test program of the Windows build under Wine and shows its
# report: under Wine, Qt Test writes nothing to the console, but writes its
# report to a file (-o FILE,txt) and its exit code is right.
# Usage: cmake -DPROGRAM=<exe> -DREPORT=<file> [-DPLATFORM=offscreen]
#              [-DLAUNCHER=<wine;...>] [-DLOGPIXELS=<dpi> -DWINE=<wine>]
#              -P run_qt_test.cmake
# LOGPIXELS runs the program with the prefix's screen at that many dots per
# inch (Windows' LogPixels, as the display settings set it), and back at
# the default afterwards; the report must show that the program saw it.
file(REMOVE "${REPORT}")
set(desktop "HKCU\\Control Panel\\Desktop")
if(LOGPIXELS)
  execute_process(COMMAND ${WINE} reg add "${desktop}" /v LogPixels
                          /t REG_DWORD /d ${LOGPIXELS} /f
                  OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE added)
  if(NOT added EQUAL 0)
    message(FATAL_ERROR "could not set LogPixels to ${LOGPIXELS}")
  endif()
endif()
set(arguments -o "${REPORT},txt")
if(PLATFORM)
  # The program's environment does not come from the shell under Wine:
  # the platform is an argument.
  list(PREPEND arguments -platform ${PLATFORM})
endif()
# The program's console goes to a file, not to a pipe: the first program
# that opens a window makes Wine start its desktop process, which inherits
# the program's handles and outlives it, and a pipe it held open would
# keep this script waiting until the test's timeout.
execute_process(COMMAND ${LAUNCHER} "${PROGRAM}" ${arguments}
                OUTPUT_FILE "${REPORT}.console" ERROR_FILE "${REPORT}.console"
                RESULT_VARIABLE result)
file(READ "${REPORT}.console" console)
if(console)
  message("${console}")
endif()
if(LOGPIXELS)
  execute_process(COMMAND ${WINE} reg delete "${desktop}" /v LogPixels /f
                  OUTPUT_QUIET ERROR_QUIET)
endif()
if(EXISTS "${REPORT}")
  file(READ "${REPORT}" report)
  message("${report}")
  if(LOGPIXELS AND NOT report MATCHES "logical DPI ${LOGPIXELS}[^0-9]")
    message(FATAL_ERROR "${PROGRAM} did not run at ${LOGPIXELS} DPI")
  endif()
endif()
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} failed: ${result}")
endif()
