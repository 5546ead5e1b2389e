# SPDX-License-Identifier: GPL-3.0-or-later
# Run by CPack while it stages the .zip (CPackWindowsZip.cmake): the marker
# goes beside vantrel.exe.
file(INSTALL ${CMAKE_CURRENT_LIST_DIR}/portable.txt
     DESTINATION ${CMAKE_INSTALL_PREFIX}/bin)
