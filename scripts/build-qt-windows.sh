#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds a static Qt (qtbase) for 64-bit Windows from Debian's own source
# package, with Debian's mingw-w64 and Debian's host Qt tools, and installs
# it into a cache outside the checkout. Debian ships no Qt for mingw; this is
# what the Windows build of the window links against. QScintilla is built
# against it by scripts/build-qscintilla.sh --windows, like the Linux one.
#
# The install folder is named after a hash of what goes into qtbase alone
# (Qt's version, the compilers, the toolchain file, the configure options
# below, the project's patches in third_party/qt-windows/patches/), so a second
# run only prints the folder, and an edit elsewhere in the project never
# costs a Qt rebuild.
# An interrupted run picks up where it stopped. No ccache: Qt compiles most
# files with a precompiled header, which ccache hashes again for every file
# (a cold build took 1.39 times the processor time of the plain compiler),
# and a changed key changes Qt's configuration header, so it never hits.
#
# Usage: scripts/build-qt-windows.sh [--print-prefix]
#   Progress goes to stderr; the prefix is the one line on stdout, so
#   prefix=$(scripts/build-qt-windows.sh) works.
#   --print-prefix prints the prefix it would use and builds nothing.
# Environment: VANTREL_CACHE (default ~/.cache/vantrel), VANTREL_JOBS
# (default: all cores).
#
# Building against it:
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-vantrel.cmake \
#         -DCMAKE_PREFIX_PATH="$(scripts/build-qt-windows.sh)" ...
# then find_package(Qt6 COMPONENTS Widgets PrintSupport Test). Everything is
# static: the platform plugins a program needs besides the default windows
# one come in with qt_import_plugins(), e.g. Qt6::QOffscreenIntegrationPlugin.
set -Eeuo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
script_name=build-qt-windows
cache="${VANTREL_CACHE:-$HOME/.cache/vantrel}"
jobs="${VANTREL_JOBS:-$(nproc)}"
# Not "qt-toolchain.cmake": Qt refuses any toolchain matching /qt.toolchain.cmake$.
toolchain="$root/cmake/toolchains/mingw-w64-qt.cmake"
started=$SECONDS
# shellcheck source=lib/debian-build.sh
source "$root/scripts/lib/debian-build.sh"

# Only what the window and its tests use. Printing stays on (QScintilla's
# QsciPrinter, the label printing); Test for the window tests; the windows
# platform plugin for the window, offscreen for tests under Wine.
# Third-party libraries are Qt's bundled copies: mingw's sysroot has a zlib
# that would otherwise be picked up and then missing at the program's link.
# Tablet support is off because Debian's repacked source drops the Wintab
# headers it needs; the product has no use for a pen tablet.
# OpenGL off with INPUT_opengl=no (FEATURE_opengl=OFF leaves dynamic GL on).
# Direct2D stays on: without it the DirectWrite font database fails to link;
# its Direct2D 1.1 part only builds the direct2d platform plugin, which
# nothing loads. No JPEG, GIF, Markdown or ODF: the window reads and writes
# none (its icon is an .ico, its files text, its labels PDF and SVG), and
# each is a library compiled for nothing.
# These options are part of the cache key.
qt_options=(
  -DCMAKE_BUILD_TYPE=Release
  -DQT_HOST_PATH=/usr
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DBUILD_SHARED_LIBS=OFF
  -DQT_USE_CCACHE=OFF
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_gui=ON -DFEATURE_widgets=ON -DFEATURE_printsupport=ON
  -DFEATURE_testlib=ON
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF
  -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
  -DINPUT_opengl=no -DFEATURE_vulkan=OFF
  -DFEATURE_zstd=OFF
  -DFEATURE_direct2d1_1=OFF
  -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF
  -DFEATURE_textodfwriter=OFF
  -DFEATURE_textmarkdownreader=OFF -DFEATURE_textmarkdownwriter=OFF
  -DFEATURE_tabletevent=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF
  -DFEATURE_system_jpeg=OFF -DFEATURE_system_freetype=OFF
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF
  -DFEATURE_system_doubleconversion=OFF
)

print_only=0
case "${1:-}" in
  --print-prefix) print_only=1 ;;
  "") ;;
  *) say "unknown argument '$1' (usage: $0 [--print-prefix])"; exit 2 ;;
esac

if ((print_only == 0)); then
  step "packages"
  "$root/scripts/install-deps.sh" >&2
fi

# The source is the exact version of the host Qt installed here: Qt's host
# tools (moc, rcc, uic) must be the same Qt version as the libraries.
qt_version="$(src_version qt6-base-dev-tools)"
if [[ -z "$qt_version" ]]; then
  say "qt6-base-dev-tools must be installed (scripts/install-deps.sh)"
  exit 1
fi
key="$({
  echo "qt6-base $qt_version"
  for p in g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev \
           binutils-mingw-w64-x86-64 cmake ninja-build; do
    echo "$p $(pkg_version "$p")"
  done
  sha256sum <"$toolchain"
  printf '%s\n' "${qt_options[@]}"
  (cd "$root/third_party/qt-windows/patches" && sha256sum ./*.patch)
} | build_key)"
prefix="$cache/qt-win64-$key"

open_cached_build qt-win64
say "Qt $qt_version for x86_64-w64-mingw32"
say "prefix: $prefix"
say "work:   $work (logs in $work/logs)"

# The archives outlive the work folder: a new key does not download them
# again.
downloads="$cache/downloads"
ensure_deb_src qt6-base "$qt_version"
fetch_source qt6-base "$qt_version" qtbase "$root"/third_party/qt-windows/patches/*.patch

step "qtbase: configure" "$work/logs/qtbase-configure.log"
cmake -S "$work/src/qtbase" -B "$work/build/qtbase" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  "${qt_options[@]}" >"$step_log" 2>&1
for feature in printsupport widgets testlib; do
  if ! grep -q "^QT_FEATURE_$feature:INTERNAL=ON" "$work/build/qtbase/CMakeCache.txt"; then
    say "Qt's configure turned '$feature' off; see $step_log"
    false
  fi
done
step_done

step "qtbase: build (20 to 30 minutes on 2 idle cores)" \
  "$work/logs/qtbase-build.log"
build_with_ninja "$work/build/qtbase"
step_done

step "qtbase: install" "$work/logs/qtbase-install.log"
# Whatever an interrupted run left in the prefix goes: it is rebuilt from
# the build folders in seconds.
rm -rf "$prefix"
cmake --install "$work/build/qtbase" >"$step_log" 2>&1
step_done

total=$((SECONDS - started))
# Compilers' CPU time, which unlike the wall clock does not depend on what
# else the machine is doing: divided by the cores, the time on an idle one.
# (`times` in this shell: in a command substitution it would count only the
# subshell's children, none.)
times >"$work/logs/times.txt"
cpu="$(tail -n 1 "$work/logs/times.txt")"
{
  echo "key $key"
  echo "qt6-base $qt_version"
  echo "g++-mingw-w64-x86-64-posix $(pkg_version g++-mingw-w64-x86-64-posix)"
  echo "built $(date -u +%Y-%m-%dT%H:%M:%SZ) in ${total}s with $jobs jobs"
  echo "CPU time of the build (user system): $cpu"
} >"$prefix/.complete"
say "ready: $prefix (built in $(elapsed "$total"); CPU time user/system: $cpu)"
echo "$prefix"
