#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the window on a display of its own, in a D-Bus session of its own
# with the accessibility bus started in it, and reads it as a screen reader
# does (atspi_names_test.py). Whatever happens, the program, the buses and
# the display go away with the test.
# Usage: atspi_names_test.sh PYTHON BUS_LAUNCHER VANTREL atspi_names_test.py
set -uo pipefail

if [[ "${1:-}" != --inside ]]; then
  # xvfb-run stops its server when its command ends; dbus-run-session stops
  # the session bus when the inner run ends.
  exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" \
    dbus-run-session -- "$0" --inside "$@"
fi
shift
python="$1"
launcher="$2"
program="$3"
script="$4"

work="$(mktemp -d)"
# Each background job gets a process group of its own (the launcher's holds
# the accessibility bus and the registry it starts), so it is stopped whole.
set -m
pids=()
stop() {
  for pid in "${pids[@]}"; do
    kill -TERM -- "-$pid" 2>/dev/null
  done
  sleep 0.5
  for pid in "${pids[@]}"; do
    kill -KILL -- "-$pid" 2>/dev/null
  done
  rm -rf "$work"
}
trap stop EXIT
trap 'exit 2' INT TERM HUP

# The accessibility bus, started at once rather than on the first request.
"$launcher" --launch-immediately &
pids+=($!)

# A home of its own: the settings the program writes stay out of the user's.
mkdir -m 700 "$work/runtime"
HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
  QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" &
program_pid=$!
pids+=("$program_pid")
# Its end at stop() is expected: no job notice for it.
disown "$program_pid"

"$python" "$script" "$program_pid"
