# SPDX-License-Identifier: GPL-3.0-or-later
# Compiles the Windows resource script with windres, decompiles the result
# and checks the version information that Windows will show.
# cmake -DWINDRES=... -DRC=... -DWORK=... -P check_version_resource.cmake
execute_process(COMMAND ${WINDRES} -i ${RC} -O res -o ${WORK}/vantrel.res
                RESULT_VARIABLE compiled ERROR_VARIABLE errors)
if(NOT compiled EQUAL 0)
  message(FATAL_ERROR "windres could not compile ${RC}: ${errors}")
endif()
execute_process(COMMAND ${WINDRES} -i ${WORK}/vantrel.res -O rc
                OUTPUT_VARIABLE rc RESULT_VARIABLE decompiled)
if(NOT decompiled EQUAL 0)
  message(FATAL_ERROR "windres could not read back ${WORK}/vantrel.res")
endif()

set(expected
  "FILEVERSION 1, 0, 0, 1"
  "PRODUCTVERSION 1, 0, 0, 1"
  "BLOCK \"041604e4\""
  "VALUE \"FileVersion\", \"1.0.0.1\""
  "VALUE \"ProductVersion\", \"1.0.0.0\""
  "VALUE \"CompanyName\", \"\""
  "VALUE \"FileDescription\", \"\""
  "VALUE \"InternalName\", \"\""
  "VALUE \"LegalCopyright\", \"\""
  "VALUE \"LegalTrademarks\", \"\""
  "VALUE \"OriginalFilename\", \"\""
  "VALUE \"ProductName\", \"\""
  "VALUE \"Comments\", \"\""
  "VALUE \"Translation\", 0x416, 1252")
string(TOLOWER "${rc}" lower)
foreach(line IN LISTS expected)
  string(TOLOWER "${line}" wanted)
  string(FIND "${lower}" "${wanted}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "version resource lacks: ${line}\n--- windres says:\n${rc}")
  endif()
endforeach()
string(FIND "${rc}" "ICON" icon)
if(icon EQUAL -1)
  message(FATAL_ERROR "no icon in the resource")
endif()
message(STATUS "version resource ok")
