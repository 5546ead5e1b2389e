; The install mode (MultiUser.nsh) decides the folder, the registry and the
; Start menu: for the installer from the privileges, the choice page and
; the command line; for the uninstaller from the mode its uninstall entry
; was written with (/AllUsers or /CurrentUser in UninstallString).
Function .onInit
  !insertmacro MULTIUSER_INIT
  !insertmacro SectionList "InitSection"
  StrCmp "@CPACK_NSIS_MODIFY_PATH@" "ON" 0 noOptionsPage
    !insertmacro MUI_INSTALLOPTIONS_EXTRACT "NSIS.InstallOptions.ini"
  noOptionsPage:
FunctionEnd

Function un.onInit
  !insertmacro MULTIUSER_UNINIT
FunctionEnd
