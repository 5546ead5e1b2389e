#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds the whole product for 64-bit Windows with mingw-w64 (the core,
# vantrel-seq, the window and all their tests, linked statically against the
# Qt of scripts/build-qt-windows.sh and the QScintilla of
# scripts/build-qscintilla.sh --windows, and the zlib, SQLite and libpq of
# their scripts) and runs the tests under Wine (vantrel-seq.exe among them
# as a workstation of a PostgreSQL server the test starts here): the
# window's tests headless on Qt's offscreen plugin, one of them on the real
# windows plugin on an Xvfb display; then the installer (make, install, run,
# uninstall: scripts/check-windows-installer.sh). The dependency scripts are cached: warm,
# they only print their prefixes.
# Usage: scripts/test-windows.sh [BUILD_DIR] [extra cmake arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-win}"
shift || true

./scripts/install-deps.sh
qt_prefix="$(scripts/build-qt-windows.sh)"
qsci_prefix="$(scripts/build-qscintilla.sh --windows "$qt_prefix")"
zlib_prefix="$(scripts/build-zlib-windows.sh)"
sqlite_prefix="$(scripts/build-sqlite-windows.sh)"
libpq_prefix="$(scripts/build-libpq-windows.sh)"
mkdir -p "$build"
build="$(cd "$build" && pwd)"
# CMake remembers where it found each of Qt's packages; when Qt or
# QScintilla was rebuilt under a new key, the build folder's cache starts
# anew, or the program would still link the old ones.
prefixes="$qt_prefix $qsci_prefix $zlib_prefix $sqlite_prefix $libpq_prefix"
if [[ "$(cat "$build/prefixes" 2>/dev/null || true)" != "$prefixes" ]]; then
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
  echo "$prefixes" >"$build/prefixes"
fi

# A Wine of its own inside the build folder: nothing of the user's ~/.wine
# is used or changed, and removing the folder removes it all.
WINEPREFIX="$build/wine"
export WINEPREFIX WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko installers: the programs need neither.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset WAYLAND_DISPLAY

# An X display of its own for the whole run, never the user's: Wine's
# desktop takes its display when the prefix starts, so the run on Qt's
# windows plugin needs one from the beginning; the other tests ignore it.
rm -f "$build/xvfb.display"
Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp 9>"$build/xvfb.display" \
  2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s "$build/xvfb.display" ]] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$build/xvfb.display")"

# One Wine server for the whole run instead of one per test program,
# stopped again with the display however the run ends; the prefix is made
# on first use.
mkdir -p "$WINEPREFIX"
trap 'wineserver -k 2>/dev/null || true; kill "$xvfb_pid" 2>/dev/null || true' EXIT
wineserver -p
wine wineboot --init
# Windows has Tahoma, the window's face; a new prefix does not load Wine's
# own copy by itself, and without it the fields would be measured in
# whatever face the system falls back to.
cp -f /usr/share/wine/fonts/tahoma*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"

# The shell's QT_* variables do not reach programs under Wine; the prefix's
# user environment does. Qt's offscreen plugin finds no font without a
# folder: the faces that stand in for the window's (Liberation, Wine's
# Tahoma), whichever a test asks for.
fonts="$build/fonts"
mkdir -p "$fonts"
ln -sf /usr/share/fonts/truetype/liberation/*.ttf /usr/share/wine/fonts/tahoma*.ttf \
  "$fonts/"
wine reg add 'HKCU\Environment' /v QT_QPA_FONTDIR /t REG_SZ \
  /d "$(winepath -w "$fonts")" /f >/dev/null

cmake -S . -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-vantrel.cmake \
  -DCMAKE_PREFIX_PATH="$qsci_prefix;$qt_prefix;$zlib_prefix;$sqlite_prefix;$libpq_prefix" \
  -DQScintilla_DIR="$qsci_prefix/lib/cmake/QScintilla" \
  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
  -DVANTREL_GUI=ON -DVANTREL_POSTGRESQL=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON "$@"
cmake --build "$build" --parallel "$(nproc)"
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"
./scripts/check-windows-installer.sh "$build"
