#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds QScintilla from Debian's qscintilla2 source package with the
# project's patches (third_party/qscintilla/patches: the list wraps a long document
# of short lines without laying out every line), as a static library with a
# CMake package, into a cache outside the checkout: for this machine's Qt 6,
# or with --windows for 64-bit Windows against the Qt that
# scripts/build-qt-windows.sh made. One way to build it for both platforms.
#
# The install folder is named after a hash of what goes into it (package
# versions, compilers, the Qt it builds against, this script,
# third_party/qscintilla/), so a second run only prints it. Takes about 2 minutes
# on 2 cores the first time.
#
# Usage: scripts/build-qscintilla.sh [--print-prefix] [--windows QT_PREFIX]
#   The prefix is the one line on stdout (progress goes to stderr), so
#   cmake -DCMAKE_PREFIX_PATH="$(scripts/build-qscintilla.sh)" works.
#   --print-prefix prints the prefix it would use and builds nothing.
#   --windows QT_PREFIX builds with mingw-w64 against that Windows Qt.
# Environment: VANTREL_CACHE (default ~/.cache/vantrel), VANTREL_JOBS.
set -Eeuo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
script_name=build-qscintilla
cache="${VANTREL_CACHE:-$HOME/.cache/vantrel}"
jobs="${VANTREL_JOBS:-$(nproc)}"
qsci_dir="$root/third_party/qscintilla"
# shellcheck source=lib/debian-build.sh
source "$root/scripts/lib/debian-build.sh"

usage="usage: $0 [--print-prefix] [--windows QT_PREFIX]"
print_only=0
windows_qt=""
while (($#)); do
  case "$1" in
    --print-prefix) print_only=1 ;;
    --windows)
      if [[ -z "${2:-}" ]]; then say "--windows needs the Qt prefix ($usage)"; exit 2; fi
      windows_qt="$(cd "$2" && pwd)"
      shift ;;
    *) say "unknown argument '$1' ($usage)"; exit 2 ;;
  esac
  shift
done

# The source is the version of the QScintilla translations installed here;
# the Qt is this machine's, or the Windows one given.
qsci_version="$(src_version libqscintilla2-qt6-l10n)"
if [[ -z "$qsci_version" ]]; then
  say "libqscintilla2-qt6-l10n must be installed (scripts/install-deps.sh)"
  exit 1
fi
if [[ -n "$windows_qt" ]]; then
  if [[ ! -f "$windows_qt/.complete" ]]; then
    say "'$windows_qt' is not a finished Qt from scripts/build-qt-windows.sh"
    exit 1
  fi
  platform=win64
  toolchain="$root/cmake/toolchains/mingw-w64-qt.cmake"
  # The Qt's own key names everything that went into it.
  qt_line="windows qt $(head -n 1 "$windows_qt/.complete")"
  compilers="$(pkg_version g++-mingw-w64-x86-64-posix) $(pkg_version binutils-mingw-w64-x86-64)"
else
  platform=linux
  qt_line="qt6-base-dev $(pkg_version qt6-base-dev)"
  if [[ "$qt_line" == "qt6-base-dev " ]]; then
    say "qt6-base-dev must be installed (scripts/install-deps.sh)"
    exit 1
  fi
  compilers="g++ $(pkg_version g++)"
fi
key="$({
  echo "qscintilla2 $qsci_version"
  echo "$qt_line"
  echo "$compilers cmake $(pkg_version cmake)"
  sha256sum <"$0"
  sha256sum <"$root/scripts/lib/debian-build.sh"
  (cd "$qsci_dir" && find . -type f -print0 | sort -z | xargs -0 sha256sum)
  if [[ -n "$windows_qt" ]]; then sha256sum <"$toolchain"; fi
} | build_key)"
prefix="$cache/qscintilla-$platform-$key"

open_cached_build "qscintilla-$platform"
say "QScintilla $qsci_version with the project's patches, for $qt_line"
say "prefix: $prefix"

ensure_deb_src qscintilla2 "$qsci_version"
fetch_source qscintilla2 "$qsci_version" qscintilla "$qsci_dir"/patches/*.patch

platform_args=(-DCMAKE_POSITION_INDEPENDENT_CODE=ON)
if [[ -n "$windows_qt" ]]; then
  # Qt's build tools (moc) come from this machine's Qt of the same version.
  platform_args=(-DCMAKE_TOOLCHAIN_FILE="$toolchain"
                 -DCMAKE_PREFIX_PATH="$windows_qt"
                 -DQT_HOST_PATH=/usr
                 -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)
fi
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
step "configure" "$work/logs/configure.log"
cmake -S "$qsci_dir" -B "$work/build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQSCINTILLA_SOURCE_DIR="$work/src/qscintilla" \
  "${platform_args[@]}" "${launcher[@]}" >"$step_log" 2>&1
step_done

step "build" "$work/logs/build.log"
build_with_ninja "$work/build"
step_done

step "install" "$work/logs/install.log"
rm -rf "$prefix"
cmake --install "$work/build" >"$step_log" 2>&1
touch "$prefix/.complete"
step_done
echo "$prefix"
