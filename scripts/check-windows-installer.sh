#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Windows installer and the portable .zip in a Windows build folder
# (scripts/test-windows.sh) and tries the installer under that folder's Wine:
# a silent install, the files where Windows users look for them, the
# installed vantrel-seq.exe at work, the installed window driven from the
# keyboard alone (on the display test-windows.sh gives it), then a silent
# uninstall that leaves nothing behind.
# Usage: scripts/check-windows-installer.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(cd "${1:-build-win}" && pwd)"

export WINEPREFIX="$build/wine" WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset WAYLAND_DISPLAY

fail() { echo "check-windows-installer: $*" >&2; exit 1; }

(cd "$build" && cpack -G "NSIS;ZIP" >cpack.log 2>&1) ||
  { tail -n 40 "$build/cpack.log" >&2; fail "cpack failed (log: $build/cpack.log)"; }
installer="$(ls "$build"/vantrel-*-win64.exe)"
zip="$(ls "$build"/vantrel-*-win64.zip)"
echo "check-windows-installer: made $(basename "$installer") and $(basename "$zip")"
# Listed once: grep -q ending a pipe early would fail it under pipefail.
listing="$(unzip -l "$zip")"
for file in bin/vantrel.exe bin/vantrel-seq.exe bin/portable.txt LICENSE.txt \
  COPYRIGHT.txt PostgreSQL-COPYRIGHT.txt; do
  grep -q "/$file\$" <<<"$listing" || fail "$file is not in the .zip"
done

# Version information of their own: the command-line tool's and the
# installer's (the window's is checked by the version_resource test).
version_of() {
  x86_64-w64-mingw32-windres -J coff -O rc -i "$1" 2>/dev/null | tr -d '\0' || true
}
seq_exe="$build/bin/vantrel-seq.exe"
[[ -f "$seq_exe" ]] || seq_exe="$(find "$build" -name vantrel-seq.exe -path '*bin*' -print -quit)"
for wanted in 'VALUE "OriginalFilename", "vantrel-seq.exe"' \
  'VALUE "ProductName", "Vantrel I2of5"' 'VALUE "FileVersion", "'; do
  grep -qF "$wanted" <<<"$(version_of "$seq_exe")" ||
    fail "vantrel-seq.exe's version information lacks: $wanted"
done
for wanted in 'VALUE "ProductName", "Vantrel I2of5"' 'VALUE "FileVersion", "' \
  'VALUE "Translation", 0x416'; do
  grep -qF "$wanted" <<<"$(version_of "$installer")" ||
    fail "the installer's version information lacks: $wanted"
done

target="$WINEPREFIX/drive_c/Program Files/Vantrel"
rm -rf "$target"
wine "$installer" /S
# The silent installer returns before its files are all in place on some
# Wines; wait for the uninstaller, written last.
for _ in $(seq 50); do [[ -f "$target/Uninstall.exe" ]] && break; sleep 0.2; done
uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\Vantrel I2of5'
# The installed files, the uninstall entry under root (HKLM or HKCU) with
# its numbers as numbers, and the Start menu shortcut under start_menu.
check_installed() {
  local where="$1" root="$2" start_menu="$3" entry
  for file in bin/vantrel.exe bin/vantrel-seq.exe Uninstall.exe LICENSE.txt \
    COPYRIGHT.txt PostgreSQL-COPYRIGHT.txt; do
    [[ -f "$where/$file" ]] || fail "the installer did not install $file in $where"
  done
  [[ ! -e "$where/bin/portable.txt" ]] ||
    fail "the installer installed the .zip's portable marker"
  entry="$(wine reg query "$root\\$uninstall_key" 2>/dev/null | tr -d '\r')" ||
    fail "no Add/Remove Programs entry under $root"
  for value in 'NoModify +REG_DWORD +0x1$' 'NoRepair +REG_DWORD +0x1$' \
    'EstimatedSize +REG_DWORD +0x[0-9a-f]*[1-9a-f][0-9a-f]*$' \
    'InstallLocation +REG_SZ +[A-Z]:\\' 'UninstallString +REG_SZ +.*Uninstall\.exe'; do
    grep -qiE "^ +$value" <<<"$entry" ||
      fail "the $root uninstall entry lacks /$value/:"$'\n'"$entry"
  done
  [[ -n "$(find "$start_menu" -name 'Vantrel I2of5.lnk' -print -quit 2>/dev/null)" ]] ||
    fail "no Start menu shortcut 'Vantrel I2of5' in $start_menu"
}
check_installed "$target" HKLM "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu"
echo "check-windows-installer: machine-wide install into Program Files, its HKLM entry and Start menu"

name="$(wine "$target/bin/vantrel-seq.exe" --name 5 12 | tr -d '\r')"
[[ "$name" == "Dados-005-a-012" ]] ||
  fail "installed vantrel-seq.exe --name 5 12 printed '$name'"

# The window as a user meets it: the focus starts in the first field, so
# "5", Tab, "12", Tab to "Salvar como...", Tab to "Gerar sequência", Space;
# then Shift+Tab, Space opens Windows' own save dialog. A name with double
# quotes is refused with a box (OK closes it, the dialog stays); a name
# typed alone goes to the user's Documents, where the dialog opens the first
# time, never to the program's folder; the folder is remembered. The file
# must be the eight reference lines, 128 bytes.
if [[ -n "${DISPLAY:-}" ]]; then
  wine reg delete 'HKCU\Software\Vantrel' /f >/dev/null 2>&1 || true
  profile="$(wine cmd /c 'echo %USERPROFILE%' | tr -d '\r')"
  documents="$(winepath -u "$profile\Documents")"
  saved="$documents/vantrel-5-12.txt"
  rm -f "$saved"
  wine "$target/bin/vantrel.exe" >"$build/vantrel-window.log" 2>&1 &
  window_pid=$!
  window=""
  for _ in $(seq 120); do
    window="$(xdotool search --name '^Vantrel I2of5$' 2>/dev/null | head -n 1 || true)"
    [[ -n "$window" ]] && break
    sleep 0.5
  done
  [[ -n "$window" ]] || fail "the installed vantrel.exe opened no window 'Vantrel I2of5'"
  sleep 2
  xdotool windowfocus --sync "$window"
  sleep 0.5
  xdotool type --delay 80 5
  xdotool key --delay 120 Tab
  xdotool type --delay 80 12
  xdotool key --delay 150 Tab Tab space
  sleep 2
  windows() { { xdotool search --name . 2>/dev/null || true; } | wc -l; }
  wait_for_more_windows_than() {
    for _ in $(seq 60); do
      (( $(windows) > $1 )) && return 0
      sleep 0.5
    done
    return 1
  }
  before="$(windows)"
  xdotool key --delay 150 shift+Tab space
  wait_for_more_windows_than "$before" || fail "no save dialog came up"
  sleep 2
  with_dialog="$(windows)"
  xdotool key --delay 100 End shift+Home
  xdotool type --delay 40 'Pedido "urgente" 12'
  xdotool key Return
  wait_for_more_windows_than "$with_dialog" ||
    fail "the save dialog took a name with double quotes without a word"
  sleep 1
  xdotool key Return
  sleep 1
  xdotool key --delay 100 End shift+Home
  xdotool type --delay 40 'vantrel-5-12'
  xdotool key Return
  for _ in $(seq 60); do [[ -s "$saved" ]] && break; sleep 0.5; done
  sleep 1
  kill "$window_pid" 2>/dev/null || true
  wait "$window_pid" 2>/dev/null || true
  expected="$(printf '%s\r\n' 00000000000055 00000000000068 00000000000071 \
    00000000000084 00000000000097 00000000000101 00000000000114 \
    00000000000127)"
  strays="$(find "$documents" "$target" -maxdepth 2 -iname '*urgente*' 2>/dev/null || true)"
  [[ -z "$strays" ]] || fail "a quoted name was saved under another: $strays"
  [[ -f "$saved" ]] ||
    fail "the window saved no vantrel-5-12.txt in Documents ($(find "$target" -name 'vantrel-5-12*'))"
  [[ "$(cat "$saved")" == "$expected" && $(stat -c %s "$saved") -eq 128 ]] ||
    fail "the window saved $(stat -c %s "$saved") bytes, not the 128 of 5..12"
  rm -f "$saved"
  remembered="$(wine reg query 'HKCU\Software\Vantrel\Vantrel\folders' /v list 2>/dev/null |
    tr -d '\r' | sed -n 's/.*REG_SZ *//p')"
  [[ "$remembered" == *Documents ]] ||
    fail "the list's folder remembered is '$remembered', not Documents"
  echo "check-windows-installer: the installed window generated 5..12 from the keyboard, refused a quoted name and saved 128 bytes in Documents"
fi

# Uninstalling waits for the uninstaller's copy, which runs on its own.
uninstall() {
  local where="$1" mode="$2"
  wine "$where/Uninstall.exe" /S "$mode"
  for _ in $(seq 100); do [[ -e "$where" ]] || break; sleep 0.2; done
  [[ ! -e "$where" ]] || fail "the uninstaller left $(find "$where" | head -n 5)"
}
uninstall "$target" /AllUsers
wine reg query "HKLM\\$uninstall_key" >/dev/null 2>&1 &&
  fail "the uninstaller left its HKLM entry"
echo "check-windows-installer: installed, ran vantrel-seq.exe, uninstalled"

# Per user, without administrator rights: into the user's own programs
# folder, with an entry and a Start menu of that user's; the machine's are
# untouched.
user_home="$(winepath -u "$(wine cmd /c 'echo %USERPROFILE%' | tr -d '\r')")"
user_target="$user_home/AppData/Local/Programs/Vantrel"
rm -rf "$user_target"
wine "$installer" /S /CurrentUser
for _ in $(seq 50); do [[ -f "$user_target/Uninstall.exe" ]] && break; sleep 0.2; done
check_installed "$user_target" HKCU "$user_home/AppData/Roaming/Microsoft/Windows/Start Menu"
wine reg query "HKLM\\$uninstall_key" >/dev/null 2>&1 &&
  fail "the per-user install wrote an HKLM entry"
[[ ! -e "$target" ]] || fail "the per-user install wrote to Program Files"
uninstall_string="$(wine reg query "HKCU\\$uninstall_key" /v UninstallString |
  tr -d '\r' | sed -n 's/.*REG_SZ *//p')"
[[ "$uninstall_string" == *"/CurrentUser" ]] ||
  fail "the per-user entry uninstalls with '$uninstall_string'"
uninstall "$user_target" /CurrentUser
wine reg query "HKCU\\$uninstall_key" >/dev/null 2>&1 &&
  fail "the uninstaller left its HKCU entry"
[[ -z "$(find "$user_home/AppData/Roaming/Microsoft/Windows/Start Menu" \
  -name 'Vantrel I2of5.lnk' -print -quit 2>/dev/null)" ]] ||
  fail "the uninstaller left the per-user Start menu shortcut"
echo "check-windows-installer: per-user install into $user_target, its HKCU entry, uninstalled"
