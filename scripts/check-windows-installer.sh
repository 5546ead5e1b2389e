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
for program in vantrel.exe vantrel-seq.exe; do
  grep -q "bin/$program" <<<"$listing" || fail "$program is not in the .zip"
done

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
[[ -n "$(find "$WINEPREFIX/drive_c" -name 'Vantrel I2of5.lnk' -print -quit)" ]] ||
  fail "no Start menu shortcut 'Vantrel I2of5'"

name="$(wine "$target/bin/vantrel-seq.exe" --name 5 12 | tr -d '\r')"
[[ "$name" == "Dados-005-a-012" ]] ||
  fail "installed vantrel-seq.exe --name 5 12 printed '$name'"

# The window as a user meets it: the focus starts in the first field, so
# "5", Tab, "12", Tab to "Salvar como...", Tab to "Gerar sequência", Space;
# then Shift+Tab, Space opens the save dialog, whose name field takes a
# path. The file must be the eight reference lines, 128 bytes.
if [[ -n "${DISPLAY:-}" ]]; then
  saved="$WINEPREFIX/drive_c/users/Public/vantrel-5-12.txt"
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
  before="$(windows)"
  xdotool key --delay 150 shift+Tab space
  for _ in $(seq 60); do
    (( $(windows) > before )) && break
    sleep 0.5
  done
  sleep 2
  xdotool key --delay 100 End shift+Home
  xdotool type --delay 40 'C:\users\Public\vantrel-5-12'
  xdotool key Return
  for _ in $(seq 60); do [[ -s "$saved" ]] && break; sleep 0.5; done
  sleep 1
  kill "$window_pid" 2>/dev/null || true
  wait "$window_pid" 2>/dev/null || true
  expected="$(printf '%s\r\n' 00000000000055 00000000000068 00000000000071 \
    00000000000084 00000000000097 00000000000101 00000000000114 \
    00000000000127)"
  [[ -f "$saved" ]] || fail "the window saved no file through its dialog"
  [[ "$(cat "$saved")" == "$expected" && $(stat -c %s "$saved") -eq 128 ]] ||
    fail "the window saved $(stat -c %s "$saved") bytes, not the 128 of 5..12"
  echo "check-windows-installer: the installed window generated 5..12 from the keyboard and saved 128 bytes"
fi

wine "$target/Uninstall.exe" /S
for _ in $(seq 50); do [[ -e "$target/bin/vantrel.exe" ]] || break; sleep 0.2; done
[[ ! -e "$target/bin/vantrel.exe" ]] || fail "the uninstaller left vantrel.exe"
echo "check-windows-installer: installed, ran vantrel-seq.exe, uninstalled"
