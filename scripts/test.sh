#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds everything and runs every test.
# Usage: scripts/test.sh [BUILD_DIR] [extra cmake arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
shift || true

./scripts/install-deps.sh
# The list's editor, patched, from Debian's source (cached after the first
# run); named outright, so that a build folder made before a patch changed
# does not keep the old one.
qsci_prefix="$(./scripts/build-qscintilla.sh)"
cmake -S . -B "$build" -DQScintilla_DIR="$qsci_prefix/lib/cmake/QScintilla" "$@"
cmake --build "$build" --parallel "$(nproc)"
# The window's tests need no display.
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"
