# A Debian package of the window and vantrel-seq: `cpack -G DEB` in the build
# folder. The shared libraries the programs link decide most of Depends; the
# rest are what they load at run time rather than link.
set(CPACK_PACKAGE_NAME vantrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Vantrel")
set(CPACK_PACKAGE_CONTACT "Vantrel <suporte@vantrel.com.br>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "sequences of Interleaved 2 of 5 numbers with check digit")
set(CPACK_PACKAGE_DESCRIPTION
    "Vantrel I2of5 makes runs of consecutive numbers for Interleaved 2 of 5 barcodes: every number of a range written with 13 digits and the check digit, ready to be saved to a CR LF text file for printing. Includes the vantrel-seq command-line companion.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://vantrel.com.br")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(VANTREL_GUI)
  # Qt finds its platform plugins at run time; Portuguese for Qt's dialogs
  # and the editor's menu, and the faces that stand in for the window's.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
      "qt6-translations-l10n, libqscintilla2-qt6-l10n, fonts-liberation, fonts-wine")
endif()

include(CPack)
