#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds everything and runs every test.
# Usage: scripts/test.sh [BUILD_DIR] [extra cmake arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
shift || true

./scripts/install-deps.sh
# The list's editor, patched, from Debian's source (cached after the first run).
./scripts/build-qscintilla.sh >/dev/null
cmake -S . -B "$build" "$@"
cmake --build "$build" --parallel "$(nproc)"
# The window's tests need no display.
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"
