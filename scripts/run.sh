#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the program and starts the window.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
# The list's editor, patched, from Debian's source (cached after the first
# run); named outright, so that a build folder made before a patch changed
# does not keep the old one.
qsci_prefix="$(./scripts/build-qscintilla.sh)"
cmake -S . -B build -DQScintilla_DIR="$qsci_prefix/lib/cmake/QScintilla"
cmake --build build --parallel "$(nproc)" --target vantrel

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "vantrel: no display to show the window on (DISPLAY and WAYLAND_DISPLAY" >&2
  echo "are unset). Start it from a desktop session, or on a headless machine" >&2
  echo "under a virtual display: xvfb-run -s '-screen 0 1280x800x24' build/bin/vantrel" >&2
  exit 1
fi
exec build/bin/vantrel
