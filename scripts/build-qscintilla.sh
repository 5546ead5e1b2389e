#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds QScintilla for this machine's Qt 6 from Debian's qscintilla2 source
# package with the project's patches (cmake/qscintilla/patches: the list
# wraps a long document of short lines without laying out every line), as a
# static library with a CMake package, into a cache outside the checkout.
#
# The install folder is named after a hash of what goes into it (package
# versions, compiler, this script, cmake/qscintilla/), so a second run only
# prints it. Takes about 2 minutes on 2 cores the first time.
#
# Usage: scripts/build-qscintilla.sh [--print-prefix]
#   The prefix is the one line on stdout (progress goes to stderr), so
#   cmake -DCMAKE_PREFIX_PATH="$(scripts/build-qscintilla.sh)" works.
#   --print-prefix prints the prefix it would use and builds nothing.
# Environment: VANTREL_CACHE (default ~/.cache/vantrel), VANTREL_JOBS.
set -Eeuo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
script_name=build-qscintilla
cache="${VANTREL_CACHE:-$HOME/.cache/vantrel}"
jobs="${VANTREL_JOBS:-$(nproc)}"
qsci_dir="$root/cmake/qscintilla"
# shellcheck source=lib/debian-build.sh
source "$root/scripts/lib/debian-build.sh"

print_only=0
case "${1:-}" in
  --print-prefix) print_only=1 ;;
  "") ;;
  *) say "unknown argument '$1' (usage: $0 [--print-prefix])"; exit 2 ;;
esac

# The source is the version of the QScintilla translations installed here,
# the host Qt the one the window builds with.
qsci_version="$(src_version libqscintilla2-qt6-l10n)"
qt_version="$(pkg_version qt6-base-dev)"
if [[ -z "$qsci_version" || -z "$qt_version" ]]; then
  say "qt6-base-dev and libqscintilla2-qt6-l10n must be installed" \
    "(scripts/install-deps.sh)"
  exit 1
fi
key="$({
  echo "qscintilla2 $qsci_version"
  echo "qt6-base-dev $qt_version"
  echo "g++ $(pkg_version g++) cmake $(pkg_version cmake)"
  sha256sum <"$0"
  sha256sum <"$root/scripts/lib/debian-build.sh"
  (cd "$qsci_dir" && find . -type f -print0 | sort -z | xargs -0 sha256sum)
} | build_key)"
prefix="$cache/qscintilla-linux-$key"

if ((print_only)) || [[ -f "$prefix/.complete" ]]; then
  echo "$prefix"
  exit 0
fi

mkdir -p "$cache"
exec 9>"$cache/.qscintilla-linux.lock"
if ! flock -n 9; then
  say "another build holds $cache/.qscintilla-linux.lock; waiting for it"
  flock 9
fi
if [[ -f "$prefix/.complete" ]]; then
  echo "$prefix"
  exit 0
fi

work="$cache/work-qscintilla-linux"
if [[ "$(cat "$work/key" 2>/dev/null || true)" != "$key" ]]; then
  rm -rf "$work"
fi
mkdir -p "$work/logs"
echo "$key" >"$work/key"
say "QScintilla $qsci_version with the project's patches, for Qt $qt_version"
say "prefix: $prefix"

ensure_deb_src qscintilla2 "$qsci_version"
fetch_source qscintilla2 "$qsci_version" qscintilla "$qsci_dir"/patches/*.patch

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
step "configure" "$work/logs/configure.log"
cmake -S "$qsci_dir" -B "$work/build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DCMAKE_POSITION_INDEPENDENT_CODE=ON \
  -DQSCINTILLA_SOURCE_DIR="$work/src/qscintilla" \
  "${launcher[@]}" >"$step_log" 2>&1
step_done

step "build" "$work/logs/build.log"
ninja -C "$work/build" -j "$jobs" >"$step_log" 2>&1
step_done

step "install" "$work/logs/install.log"
rm -rf "$prefix"
cmake --install "$work/build" >"$step_log" 2>&1
touch "$prefix/.complete"
step_done
echo "$prefix"
