  Push "$\"$INSTDIR\@CPACK_NSIS_UNINSTALL_NAME@.exe$\" /$MultiUser.InstallMode"
