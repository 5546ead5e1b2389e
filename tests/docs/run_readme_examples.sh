#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every vantrel-seq command of the README's sh blocks as written, in
# order, in a scratch folder with the built programs first on PATH. A line
# whose comment starts with "exit N" must exit with N; every other with 0.
# Usage: run_readme_examples.sh BIN_DIR README.md
set -uo pipefail
bin="$(cd "$1" && pwd)"
readme="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 2
export PATH="$bin:$PATH"
# The examples' series go to a register of their own, never the user's.
export VANTREL_REGISTER="$work/registro.sqlite"

failed=0
ran=0
in_block=0
while IFS= read -r line; do
  case "$line" in
    '```sh') in_block=1; continue ;;
    '```') in_block=0; continue ;;
  esac
  ((in_block)) || continue
  [[ "$line" == vantrel-seq* ]] || continue
  expected=0
  if [[ "$line" =~ \#\ exit\ ([0-9]+) ]]; then
    expected="${BASH_REMATCH[1]}"
  fi
  bash -c "$line" >/dev/null 2>"$work/.stderr"
  status=$?
  ran=$((ran + 1))
  if ((status != expected)); then
    echo "README example exited $status, not $expected: $line"
    sed 's/^/    /' "$work/.stderr"
    failed=$((failed + 1))
  fi
done <"$readme"

echo "$((ran - failed)) passed, $failed failed"
((ran > 0 && failed == 0))
