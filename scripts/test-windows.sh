#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds the core, vantrel-seq and their tests for Windows with
# mingw-w64 and runs the tests under Wine, with no display. The Qt window is
# not built: Debian has no Qt for Windows.
# Usage: scripts/test-windows.sh [BUILD_DIR] [extra cmake arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-win}"
shift || true

./scripts/install-deps.sh
mkdir -p "$build"

# A Wine of its own inside the build folder: nothing of the user's ~/.wine
# is used or changed, and removing the folder removes it all.
WINEPREFIX="$(cd "$build" && pwd)/wine"
export WINEPREFIX WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko installers: console programs need neither.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

# One Wine server for the whole run instead of one per test program,
# stopped again however the run ends; the prefix is made on first use.
mkdir -p "$WINEPREFIX"
trap 'wineserver -k 2>/dev/null || true' EXIT
wineserver -p
wine wineboot --init

cmake -S . -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DVANTREL_GUI=OFF -DVANTREL_BENCH=OFF "$@"
cmake --build "$build" --parallel "$(nproc)"
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"
