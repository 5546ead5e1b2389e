# SPDX-License-Identifier: GPL-3.0-or-later
# The window's place on a Linux desktop: its menu entry, its AppStream
# metadata (with the project's version and release date) and its icons.
configure_file(${CMAKE_CURRENT_LIST_DIR}/com.vantrel.I2of5.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/packaging/linux/com.vantrel.I2of5.metainfo.xml
               @ONLY)
if(UNIX AND NOT APPLE)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/com.vantrel.I2of5.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_BINARY_DIR}/packaging/linux/com.vantrel.I2of5.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  foreach(size 16 24 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/gui/resources/icons/${size}x${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME com.vantrel.I2of5.png)
  endforeach()
endif()
