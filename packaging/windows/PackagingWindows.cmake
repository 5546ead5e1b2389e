# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows installer (NSIS) and a portable .zip of vantrel.exe and
# vantrel-seq.exe: `cpack` in the Windows build folder makes
# vantrel-<version>-win64.exe and vantrel-<version>-win64.zip.
#
# Meant for Windows builds only, included by packaging/Packaging.cmake just
# before its include(CPack):
#   if(WIN32)
#     include(${CMAKE_CURRENT_LIST_DIR}/windows/PackagingWindows.cmake)
#   endif()
# It keeps the package name, version, vendor, description and licence set
# there and replaces what only fits the Debian package.

set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_FILE_NAME "vantrel-${PROJECT_VERSION}-win64")
# The Debian package's /usr would put the programs under usr/ in the .zip.
unset(CPACK_PACKAGING_INSTALL_PREFIX)
set(CPACK_STRIP_FILES ON)

# NSIS makes a 32-bit installer unless told otherwise; a 64-bit-only Wine
# runs that one, returns 0 and installs nothing. 64-bit installer, 64-bit
# Program Files, 64-bit registry view for Add/Remove Programs.
# The branding line goes here too: CPACK_NSIS_BRANDING_TEXT always adds a
# /TRIM option, which Debian's makensis rejects ("disabled for non Win32").
set(CPACK_NSIS_DEFINES "Target amd64-unicode
BrandingText 'Vantrel I2of5 ${PROJECT_VERSION}'")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Vantrel")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Vantrel I2of5")

set(CPACK_NSIS_PACKAGE_NAME "Vantrel I2of5")
set(CPACK_NSIS_DISPLAY_NAME "Vantrel I2of5")
set(CPACK_NSIS_CONTACT "suporte@vantrel.com.br")
set(CPACK_NSIS_URL_INFO_ABOUT "https://vantrel.com.br")
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
# Only the Start menu entry; vantrel-seq is used from a console, by path.
set(CPACK_NSIS_MODIFY_PATH OFF)

# The finish page offers to start the program.
set(CPACK_NSIS_MUI_FINISHPAGE_RUN "vantrel.exe")

# The licence and the notices travel with the programs, in the installer
# (its licence page shows LICENSE, packaging/Packaging.cmake) and the .zip.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright
        DESTINATION . RENAME COPYRIGHT.txt)
# libpq is linked into the programs (scripts/build-libpq-windows.sh), and
# PostgreSQL's licence asks for its notice in every copy.
if(VANTREL_POSTGRESQL)
  if(NOT EXISTS "${PostgreSQL_INCLUDE_DIR}/../COPYRIGHT")
    message(FATAL_ERROR "PackagingWindows: no COPYRIGHT beside libpq's "
                        "headers (${PostgreSQL_INCLUDE_DIR}); the libpq of "
                        "scripts/build-libpq-windows.sh puts it there")
  endif()
  install(FILES "${PostgreSQL_INCLUDE_DIR}/../COPYRIGHT" DESTINATION .
          RENAME PostgreSQL-COPYRIGHT.txt)
endif()

# Only in the .zip: with portable.txt beside vantrel.exe the program keeps
# its settings in vantrel.ini there rather than in the registry
# (gui/app/settings_location.h). CPack reads this file once per generator.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/CPackWindowsZip.cmake)

set(vantrel_icon "${PROJECT_SOURCE_DIR}/gui/resources/vantrel.ico")
set(CPACK_NSIS_MUI_ICON "${vantrel_icon}")
set(CPACK_NSIS_MUI_UNIICON "${vantrel_icon}")
# The programs go to bin\ as on Linux (CMAKE_INSTALL_BINDIR); the Start menu
# shortcut and the Add/Remove Programs icon point there.
set(CPACK_NSIS_EXECUTABLES_DIRECTORY bin)
set(CPACK_PACKAGE_EXECUTABLES "vantrel" "Vantrel I2of5")
set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\\\vantrel.exe")

# Portuguese (Brazil) installer and uninstaller texts whatever the language
# of the Windows they run on: CMake's own NSIS template offers some 60
# languages and falls back to English, so a copy of it is made that offers
# Portuguese (Brazil) alone. Taken from the running CMake, it follows CMake's
# updates; CPack looks for NSIS.template.in in CMAKE_MODULE_PATH first.
set(vantrel_nsis_template_in
    "${CMAKE_ROOT}/Modules/Internal/CPack/NSIS.template.in")
file(READ "${vantrel_nsis_template_in}" vantrel_nsis_template)
set(vantrel_nsis_default_language "!insertmacro MUI_LANGUAGE \"English\"")
string(FIND "${vantrel_nsis_template}" "${vantrel_nsis_default_language}"
       vantrel_nsis_at)
if(vantrel_nsis_at EQUAL -1)
  message(FATAL_ERROR "PackagingWindows: no English language line in "
                      "${vantrel_nsis_template_in}; the Portuguese-only "
                      "installer template needs updating")
endif()
string(REPLACE "${vantrel_nsis_default_language}" "@VANTREL_NSIS_LANGUAGE@"
       vantrel_nsis_template "${vantrel_nsis_template}")
string(REGEX REPLACE "[ \t]*!insertmacro MUI_LANGUAGE \"[A-Za-z]+\"[^\n]*\n" ""
       vantrel_nsis_template "${vantrel_nsis_template}")
string(REPLACE "@VANTREL_NSIS_LANGUAGE@"
       "!insertmacro MUI_LANGUAGE \"PortugueseBR\""
       vantrel_nsis_template "${vantrel_nsis_template}")
# The template's uninstaller shortcut is named in English; it is created and
# deleted under the same name, so every mention changes together.
string(REPLACE "\\Uninstall.lnk" "\\Desinstalar Vantrel I2of5.lnk"
       vantrel_nsis_template "${vantrel_nsis_template}")

# Pieces of the project's own, each put in place of a line of CMake's
# template (packaging/windows/nsis/): a missing line means CMake's template
# changed and this needs a look.
function(vantrel_nsis_edit line file how)
  file(READ "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/nsis/${file}" piece)
  string(FIND "${vantrel_nsis_template}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "PackagingWindows: no line '${line}' in "
                        "${vantrel_nsis_template_in} for nsis/${file}")
  endif()
  if(how STREQUAL "BEFORE")
    set(piece "${piece}${line}")
  elseif(how STREQUAL "AFTER")
    set(piece "${line}\n${piece}")
  endif()
  string(REPLACE "${line}" "${piece}" edited "${vantrel_nsis_template}")
  set(vantrel_nsis_template "${edited}" PARENT_SCOPE)
endfunction()
# Per-user or machine-wide (MultiUser.nsh) in place of "admin only", once
# the target is set (MultiUser.nsh reads its pointer size).
string(REPLACE "  RequestExecutionLevel admin\n" "" vantrel_nsis_template
       "${vantrel_nsis_template}")
vantrel_nsis_edit("@CPACK_NSIS_DEFINES@" multiuser.nsh AFTER)
# MultiUser.nsh reads its command line with StrFunc's StrStr; CMake's own
# function of that name, for the PATH, gets another.
foreach(use "Call StrStr" "Call un.StrStr" "Function \${un}StrStr"
            "!macro StrStr un" "!insertmacro StrStr \"")
  string(REPLACE "StrStr" "PathStrStr" renamed "${use}")
  string(REPLACE "${use}" "${renamed}" vantrel_nsis_template
         "${vantrel_nsis_template}")
endforeach()
vantrel_nsis_edit("  !insertmacro MUI_PAGE_DIRECTORY" installmode_page.nsh
                  BEFORE)
# The uninstaller learns the mode from its command line.
file(READ "${CMAKE_CURRENT_LIST_DIR}/nsis/uninstall_string_cmake.nsh"
     vantrel_uninstall_string)
vantrel_nsis_edit("${vantrel_uninstall_string}" uninstall_string.nsh INSTEAD)
# Written after CMake's entry, so that its text flags become numbers.
vantrel_nsis_edit("@CPACK_NSIS_EXTRA_INSTALL_COMMANDS@" uninstall_entry.nsh
                  BEFORE)
vantrel_nsis_edit("!insertmacro MUI_LANGUAGE \"PortugueseBR\"" version_info.nsh
                  AFTER)
# CMake's start-up functions guess the mode from the account type alone.
foreach(function "Function un.onInit" "Function .onInit")
  string(FIND "${vantrel_nsis_template}" "${function}\n" from)
  if(from EQUAL -1)
    message(FATAL_ERROR "PackagingWindows: no '${function}' in "
                        "${vantrel_nsis_template_in}")
  endif()
  string(SUBSTRING "${vantrel_nsis_template}" ${from} -1 rest)
  string(FIND "${rest}" "FunctionEnd" length)
  string(SUBSTRING "${vantrel_nsis_template}" 0 ${from} before)
  math(EXPR after "${from} + ${length} + 11")
  string(SUBSTRING "${vantrel_nsis_template}" ${after} -1 tail)
  set(vantrel_nsis_template "${before}${tail}")
endforeach()
file(READ "${CMAKE_CURRENT_LIST_DIR}/nsis/init.nsh" vantrel_nsis_init)
string(APPEND vantrel_nsis_template "\n${vantrel_nsis_init}")
set(vantrel_nsis_dir "${CMAKE_BINARY_DIR}/nsis")
file(WRITE "${vantrel_nsis_dir}/NSIS.template.in" "${vantrel_nsis_template}")
list(PREPEND CMAKE_MODULE_PATH "${vantrel_nsis_dir}")
