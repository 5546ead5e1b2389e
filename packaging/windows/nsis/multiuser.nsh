  ; Machine-wide into Program Files for an administrator, or per user into
  ; %LOCALAPPDATA%\Programs without administrator rights: the choice page
  ; for those who have them, /AllUsers or /CurrentUser on the command line.
  ; Each way gets its own uninstall entry, Start menu and registry (SHCTX).
  !define MULTIUSER_EXECUTIONLEVEL Highest
  ; No MULTIUSER_MUI: it brings Modern UI 2, which lacks the InstallOptions
  ; macros CMake's template uses; the page takes Modern UI's look anyway.
  !define MULTIUSER_INSTALLMODE_COMMANDLINE
  !define MULTIUSER_USE_PROGRAMFILES64
  !define MULTIUSER_INSTALLMODE_INSTDIR "@CPACK_PACKAGE_INSTALL_DIRECTORY@"
  !define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\@CPACK_PACKAGE_INSTALL_REGISTRY_KEY@"
  !define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
  !define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\@CPACK_PACKAGE_INSTALL_REGISTRY_KEY@"
  !define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallLocation"
  !include MultiUser.nsh
