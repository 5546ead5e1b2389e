# SPDX-License-Identifier: GPL-3.0-or-later
# A Debian package of the window and vantrel-seq: `cpack -G DEB` in the build
# folder. The shared libraries the programs link decide most of Depends; the
# rest are what they load at run time rather than link. The package's own
# documents (copyright, changelog, manual pages) are in packaging/debian/.
set(CPACK_PACKAGE_NAME vantrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Vantrel")
set(CPACK_PACKAGE_CONTACT "Vantrel <suporte@vantrel.com.br>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "sequences of Interleaved 2 of 5 numbers with check digit")
# One line of the control file each: Debian wants them under 80 columns.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Vantrel I2of5 makes runs of consecutive numbers for Interleaved 2 of 5"
  "barcodes: every number of a range written with 13 digits and the check"
  "digit, ready to be edited and saved to a CR LF text file for printing."
  "Lines that are not sequence lines are marked, and any line can be shown"
  "and exported as a barcode."
  ""
  "Includes vantrel-seq, the same sequence on the command line.")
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

# The release date as seconds since 1970 (UTC midnight), by the civil
# calendar, so that every dated document of the package carries the date of
# the release rather than of the build.
function(vantrel_date_epoch date out)
  string(REGEX MATCH "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$"
         matched "${date}")
  if(NOT matched)
    message(FATAL_ERROR "release date '${date}' is not YYYY-MM-DD")
  endif()
  math(EXPR y "${CMAKE_MATCH_1}")
  math(EXPR m "${CMAKE_MATCH_2}")
  math(EXPR d "${CMAKE_MATCH_3}")
  # Years start in March, so that the leap day ends them.
  if(m LESS_EQUAL 2)
    math(EXPR y "${y} - 1")
    math(EXPR m "${m} + 9")
  else()
    math(EXPR m "${m} - 3")
  endif()
  math(EXPR days "${y} * 365 + ${y} / 4 - ${y} / 100 + ${y} / 400 + (153 * ${m} + 2) / 5 + ${d} - 1 - 719468")
  math(EXPR seconds "${days} * 86400")
  set(${out} ${seconds} PARENT_SCOPE)
endfunction()

if(UNIX AND NOT APPLE AND NOT CMAKE_CROSSCOMPILING)
  vantrel_date_epoch(${VANTREL_RELEASE_DATE} VANTREL_RELEASE_EPOCH)
  set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} ${VANTREL_RELEASE_EPOCH})
  string(TIMESTAMP VANTREL_RELEASE_DATE_RFC2822 "%a, %d %b %Y %H:%M:%S +0000"
         UTC)
  set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")

  set(debian ${PROJECT_SOURCE_DIR}/packaging/debian)
  set(docs ${PROJECT_BINARY_DIR}/packaging)
  configure_file(${debian}/changelog.in ${docs}/changelog @ONLY)
  # gzip -n: no name and no time stamp inside, so the same sources give the
  # same package.
  add_custom_command(OUTPUT ${docs}/changelog.gz
    COMMAND gzip -9nkf changelog
    DEPENDS ${docs}/changelog WORKING_DIRECTORY ${docs} VERBATIM)
  set(manuals)

  # From the program's own --help and --version, so that the page cannot
  # drift from what the program says.
  find_program(HELP2MAN help2man)
  if(HELP2MAN)
    add_custom_command(OUTPUT ${docs}/vantrel-seq.1.gz
      COMMAND ${CMAKE_COMMAND} -E env
              SOURCE_DATE_EPOCH=${VANTREL_RELEASE_EPOCH}
              ${HELP2MAN} --no-info --section=1 --locale=C.UTF-8
              --include=${debian}/vantrel-seq.h2m
              --output=vantrel-seq.1 $<TARGET_FILE:vantrel-seq>
      COMMAND gzip -9nf vantrel-seq.1
      DEPENDS vantrel-seq ${debian}/vantrel-seq.h2m
      WORKING_DIRECTORY ${docs} VERBATIM)
    list(APPEND manuals ${docs}/vantrel-seq.1.gz)
  else()
    message(STATUS "help2man not found: no manual page for vantrel-seq")
  endif()
  if(VANTREL_GUI)
    configure_file(${debian}/vantrel.1.in ${docs}/vantrel.1 @ONLY)
    add_custom_command(OUTPUT ${docs}/vantrel.1.gz
      COMMAND gzip -9nkf vantrel.1
      DEPENDS ${docs}/vantrel.1 WORKING_DIRECTORY ${docs} VERBATIM)
    list(APPEND manuals ${docs}/vantrel.1.gz)
  endif()
  add_custom_target(package_docs ALL DEPENDS ${docs}/changelog.gz ${manuals})

  install(FILES ${debian}/copyright ${docs}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vantrel)
  install(FILES ${manuals} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

if(VANTREL_GUI)
  include(${CMAKE_CURRENT_LIST_DIR}/linux/DesktopIntegration.cmake)
endif()

if(WIN32)
  # The installer and the portable .zip replace the Debian package.
  include(${CMAKE_CURRENT_LIST_DIR}/windows/PackagingWindows.cmake)
endif()

include(CPack)
