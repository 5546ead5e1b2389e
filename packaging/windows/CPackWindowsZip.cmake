# SPDX-License-Identifier: GPL-3.0-or-later
# Read by CPack once per generator (CPACK_PROJECT_CONFIG_FILE): the .zip,
# and only the .zip, gets the marker that makes the program portable.
if(CPACK_GENERATOR STREQUAL "ZIP")
  set(CPACK_INSTALL_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/InstallPortableMarker.cmake)
endif()
