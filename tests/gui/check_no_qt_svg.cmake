# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when PROGRAM loads Qt Svg; the libraries it does load show that ldd
# read it.
execute_process(COMMAND ${LDD} ${PROGRAM} OUTPUT_VARIABLE libraries
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ldd could not read ${PROGRAM}")
endif()
if(NOT libraries MATCHES "libQt6PrintSupport")
  message(FATAL_ERROR "${PROGRAM} does not load Qt PrintSupport:\n${libraries}")
endif()
if(libraries MATCHES "Qt6Svg")
  message(FATAL_ERROR "${PROGRAM} loads Qt Svg:\n${libraries}")
endif()
message(STATUS "${PROGRAM} loads no Qt Svg")
