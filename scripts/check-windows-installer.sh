#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Windows installer and the portable .zip in a Windows build folder
# (scripts/test-windows.sh) and tries the installer under that folder's Wine:
# a silent install, the files where Windows users look for them, the
# installed vantrel-seq.exe at work, then a silent uninstall that leaves
# nothing behind.
# Usage: scripts/check-windows-installer.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(cd "${1:-build-win}" && pwd)"

export WINEPREFIX="$build/wine" WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

fail() { echo "check-windows-installer: $*" >&2; exit 1; }

(cd "$build" && cpack -G "NSIS;ZIP" >cpack.log 2>&1) ||
  { tail -n 40 "$build/cpack.log" >&2; fail "cpack failed (log: $build/cpack.log)"; }
installer="$(ls "$build"/vantrel-*-win64.exe)"
zip="$(ls "$build"/vantrel-*-win64.zip)"
echo "check-windows-installer: made $(basename "$installer") and $(basename "$zip")"
unzip -l "$zip" | grep -q 'bin/vantrel.exe' || fail "vantrel.exe is not in the .zip"
unzip -l "$zip" | grep -q 'bin/vantrel-seq.exe' || fail "vantrel-seq.exe is not in the .zip"

target="$WINEPREFIX/drive_c/Program Files/Vantrel"
rm -rf "$target"
wine "$installer" /S
# The silent installer returns before its files are all in place on some
# Wines; wait for the uninstaller, written last.
for _ in $(seq 50); do [[ -f "$target/Uninstall.exe" ]] && break; sleep 0.2; done
for file in bin/vantrel.exe bin/vantrel-seq.exe Uninstall.exe; do
  [[ -f "$target/$file" ]] || fail "the installer did not install $file"
done
wine reg query \
  'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vantrel I2of5' \
  >/dev/null || fail "no Add/Remove Programs entry"
find "$WINEPREFIX/drive_c" -name 'Vantrel I2of5.lnk' | grep -q . ||
  fail "no Start menu shortcut 'Vantrel I2of5'"

name="$(wine "$target/bin/vantrel-seq.exe" --name 5 12 | tr -d '\r')"
[[ "$name" == "Dados-005-a-012" ]] ||
  fail "installed vantrel-seq.exe --name 5 12 printed '$name'"

wine "$target/Uninstall.exe" /S
for _ in $(seq 50); do [[ -e "$target/bin/vantrel.exe" ]] || break; sleep 0.2; done
[[ ! -e "$target/bin/vantrel.exe" ]] || fail "the uninstaller left vantrel.exe"
echo "check-windows-installer: installed, ran vantrel-seq.exe, uninstalled"
