#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds a static Qt (qtbase) and QScintilla for 64-bit Windows from Debian's
# own source packages, with Debian's mingw-w64 and Debian's host Qt tools, and
# installs them into a cache outside the checkout. Debian ships no Qt for
# mingw; this is what the Windows build of the window links against.
#
# The install folder is named after a hash of everything that goes into it
# (package versions, compilers, this script, cmake/windows/), so a second run
# only prints the folder, and a change to any of them builds a new one.
# An interrupted run picks up where it stopped; ccache makes a rebuild cheap.
#
# Usage: scripts/build-qt-windows.sh [--print-prefix]
#   Progress goes to stderr; the prefix is the one line on stdout, so
#   prefix=$(scripts/build-qt-windows.sh) works.
#   --print-prefix prints the prefix it would use and builds nothing.
# Environment: VANTREL_CACHE (default ~/.cache/vantrel), VANTREL_JOBS
# (default: all cores).
#
# Building against it:
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DCMAKE_PREFIX_PATH="$(scripts/build-qt-windows.sh)" ...
# then find_package(Qt6 COMPONENTS Widgets PrintSupport Test) and
# find_package(QScintilla) (target QScintilla::QScintilla). Everything is
# static: the platform plugins a program needs besides the default windows
# one come in with qt_import_plugins(), e.g. Qt6::QOffscreenIntegrationPlugin.
set -Eeuo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
cache="${VANTREL_CACHE:-$HOME/.cache/vantrel}"
jobs="${VANTREL_JOBS:-$(nproc)}"
windows_dir="$root/cmake/windows"
# Not "qt-toolchain.cmake": Qt refuses any toolchain matching /qt.toolchain.cmake$.
toolchain="$windows_dir/mingw-toolchain.cmake"
started=$SECONDS

say() { printf 'build-qt-windows: %s\n' "$*" >&2; }

step_name=""
step_log=""
step_started=0
step() {
  step_name="$1"
  step_log="${2:-}"
  step_started=$SECONDS
  say "== $step_name"
}
step_done() {
  say "   $step_name: done in $(elapsed $((SECONDS - step_started)))"
}
elapsed() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }
on_error() {
  local rc=$?
  say "FAILED at step '$step_name' (exit $rc)"
  if [[ -n "$step_log" && -s "$step_log" ]]; then
    # A failed compile is the usual cause: show ninja's FAILED block first,
    # then the end of the log, where CMake and apt put their errors.
    if grep -q '^FAILED:' "$step_log"; then
      grep -A40 '^FAILED:' "$step_log" | head -n 120 >&2
    else
      tail -n 60 "$step_log" >&2
    fi
    say "full log: $step_log"
  fi
  say "rerun the script to continue from this step"
  exit "$rc"
}
trap on_error ERR
on_signal() {
  say "interrupted at step '$step_name'; rerun the script to continue from there"
  exit 130
}
trap on_signal INT TERM

# The package versions that go into the build. The sources are the exact
# versions of the host Qt and QScintilla installed here: Qt's host tools (moc,
# rcc, uic) must be the same Qt version as the libraries they are used with.
pkg_version() {
  dpkg-query -W -f='${Version}' "$1" 2>/dev/null || true
}
src_version() {
  dpkg-query -W -f='${source:Version}' "$1" 2>/dev/null || true
}

compute_key() {
  {
    echo "qt6-base $qt_version"
    echo "qscintilla2 $qsci_version"
    for p in g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev \
             binutils-mingw-w64-x86-64 cmake ninja-build; do
      echo "$p $(pkg_version "$p")"
    done
    sha256sum <"$0"
    (cd "$windows_dir" && find . -type f -print0 | sort -z | xargs -0 sha256sum)
  } | sha256sum | cut -c1-12
}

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

qt_version="$(src_version qt6-base-dev-tools)"
qsci_version="$(src_version libqscintilla2-qt6-dev)"
if [[ -z "$qt_version" || -z "$qsci_version" ]]; then
  say "qt6-base-dev-tools and libqscintilla2-qt6-dev must be installed (scripts/install-deps.sh)"
  exit 1
fi
key="$(compute_key)"
prefix="$cache/qt-win64-$key"

if ((print_only)) || [[ -f "$prefix/.complete" ]]; then
  [[ -f "$prefix/.complete" ]] && say "ready: $prefix (built before)"
  echo "$prefix"
  exit 0
fi

mkdir -p "$cache"
# One build at a time per cache: a second run (another checkout, CI) waits
# and then finds the finished prefix.
exec 9>"$cache/.qt-win64.lock"
if ! flock -n 9; then
  say "another build holds $cache/.qt-win64.lock; waiting for it"
  flock 9
fi
if [[ -f "$prefix/.complete" ]]; then
  say "ready: $prefix (built by the run we waited for)"
  echo "$prefix"
  exit 0
fi

# One work folder at a fixed path whatever the key: ccache then hits on the
# same paths after a key change, and only one copy of the sources is kept.
work="$cache/work-qt-win64"
if [[ -d "$work" && "$(cat "$work/key" 2>/dev/null || true)" != "$key" ]]; then
  say "removing the work folder of another build"
  rm -rf "$work"
fi
mkdir -p "$work/logs"
echo "$key" >"$work/key"
say "Qt $qt_version and QScintilla $qsci_version for x86_64-w64-mingw32"
say "prefix: $prefix"
say "work:   $work (logs in $work/logs)"

# --- sources ---------------------------------------------------------------

apt_sudo=()
[[ $(id -u) -ne 0 ]] && apt_sudo=(sudo)

step "Debian source entries" "$work/logs/apt.log"
if ! apt-get source --print-uris "qt6-base=$qt_version" >"$step_log" 2>&1 ||
   grep -q "deb-src" "$step_log"; then
  # Debian 12 images list only binary packages; add the matching sources
  # beside them, once, in their own file.
  say "   adding a deb-src entry for bookworm"
  "${apt_sudo[@]}" tee /etc/apt/sources.list.d/vantrel-bookworm-src.sources >/dev/null <<'EOF'
# Added by Vantrel I2of5's scripts/build-qt-windows.sh: Qt's sources for the
# Windows build.
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  "${apt_sudo[@]}" apt-get update -q >>"$step_log" 2>&1
fi
step_done

# Unpacks one Debian source package into $work/src/<name>, with Debian's
# patches applied (dpkg-source does that), atomically: a half-unpacked tree
# from an interrupted run is thrown away.
fetch_source() {
  local package="$1" version="$2" name="$3"
  step "source: $package $version" "$work/logs/source-$name.log"
  if [[ -f "$work/src/$name/.unpacked" ]]; then
    say "   already unpacked"
    return
  fi
  mkdir -p "$downloads" "$work/src"
  rm -rf "$work/src/$name" "$work/src/$name.tmp"
  # apt keeps files already there when their checksums match.
  (cd "$downloads" && apt-get source --download-only "$package=$version") \
    >"$step_log" 2>&1
  local dsc="$downloads/${package}_${version#*:}.dsc"
  dpkg-source --no-check -x "$dsc" "$work/src/$name.tmp" >>"$step_log" 2>&1
  touch "$work/src/$name.tmp/.unpacked"
  mv "$work/src/$name.tmp" "$work/src/$name"
  step_done
}
# The archives outlive the work folder: a change to this script or to
# cmake/windows/ does not download them again.
downloads="$cache/downloads"
fetch_source qt6-base "$qt_version" qtbase
fetch_source qscintilla2 "$qsci_version" qscintilla

# --- building --------------------------------------------------------------

export CCACHE_BASEDIR="$work"
# Qt compiles most files with a precompiled header, which ccache refuses
# (and so caches nothing) unless told that the header's defines and the
# freshly written .gch are fine to trust.
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
export NINJA_STATUS="[%f/%t %es] "

# Ninja prints one line per step; a line every 30 s (and every error) is
# enough to see it move without burying the log's end in 1,100 lines.
ninja_progress() {
  local log="$1" last=$SECONDS line
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$log"
    if [[ "$line" == \[*/*\]* ]]; then
      if ((SECONDS - last >= 30)); then
        say "   ${line:0:110}"
        last=$SECONDS
      fi
    elif [[ "$line" == FAILED:* ]]; then
      say "   $line"
    fi
  done
}

build_with_ninja() {
  local dir="$1"
  # pipefail carries ninja's failure through the progress filter.
  ninja -C "$dir" -j "$jobs" 2>&1 | ninja_progress "$step_log"
}

host_qt=(-DQT_HOST_PATH=/usr
         -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)

step "qtbase: configure" "$work/logs/qtbase-configure.log"
# Only what the window and its tests use. Printing stays on (QScintilla's
# QsciPrinter, the label printing); Test for the window tests; the windows
# platform plugin for the window, offscreen for tests under Wine.
# Third-party libraries are Qt's bundled copies: mingw's sysroot has a zlib
# that would otherwise be picked up and then missing at the program's link.
# Tablet support is off because Debian's repacked source drops the Wintab
# headers it needs; the product has no use for a pen tablet.
# OpenGL off with INPUT_opengl=no (FEATURE_opengl=OFF leaves dynamic GL on).
# Direct2D stays on: without it the DirectWrite font database fails to link.
cmake -S "$work/src/qtbase" -B "$work/build/qtbase" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  "${host_qt[@]}" \
  -DBUILD_SHARED_LIBS=OFF \
  -DQT_USE_CCACHE=ON \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
  -DFEATURE_gui=ON -DFEATURE_widgets=ON -DFEATURE_printsupport=ON \
  -DFEATURE_testlib=ON \
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF \
  -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
  -DINPUT_opengl=no -DFEATURE_vulkan=OFF \
  -DFEATURE_zstd=OFF \
  -DFEATURE_tabletevent=OFF \
  -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF \
  -DFEATURE_system_jpeg=OFF -DFEATURE_system_freetype=OFF \
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF \
  -DFEATURE_system_doubleconversion=OFF \
  >"$step_log" 2>&1
for feature in printsupport widgets testlib; do
  if ! grep -q "^QT_FEATURE_$feature:INTERNAL=ON" "$work/build/qtbase/CMakeCache.txt"; then
    say "Qt's configure turned '$feature' off; see $step_log"
    false
  fi
done
step_done

step "qtbase: build (about 20 minutes on 2 cores when ccache is cold)" \
  "$work/logs/qtbase-build.log"
build_with_ninja "$work/build/qtbase"
step_done

step "qtbase: install" "$work/logs/qtbase-install.log"
# Whatever an interrupted run left in the prefix goes: it is rebuilt from
# the build folders in seconds.
rm -rf "$prefix"
cmake --install "$work/build/qtbase" >"$step_log" 2>&1
step_done

step "QScintilla: configure" "$work/logs/qscintilla-configure.log"
cmake -S "$windows_dir/qscintilla" -B "$work/build/qscintilla" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DCMAKE_PREFIX_PATH="$prefix" \
  "${host_qt[@]}" \
  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
  -DQSCINTILLA_SOURCE_DIR="$work/src/qscintilla" \
  >"$step_log" 2>&1
step_done

step "QScintilla: build" "$work/logs/qscintilla-build.log"
build_with_ninja "$work/build/qscintilla"
step_done

step "QScintilla: install" "$work/logs/qscintilla-install.log"
cmake --install "$work/build/qscintilla" >"$step_log" 2>&1
step_done

total=$((SECONDS - started))
# Compilers' CPU time, which unlike the wall clock does not depend on what
# else the machine is doing: divided by the cores, the time on an idle one.
cpu="$(times | tail -n 1)"
{
  echo "key $key"
  echo "qt6-base $qt_version"
  echo "qscintilla2 $qsci_version"
  echo "g++-mingw-w64-x86-64-posix $(pkg_version g++-mingw-w64-x86-64-posix)"
  echo "built $(date -u +%Y-%m-%dT%H:%M:%SZ) in ${total}s with $jobs jobs"
  echo "CPU time of the build (user system): $cpu"
} >"$prefix/.complete"
say "ready: $prefix (built in $(elapsed "$total"); CPU time user/system: $cpu)"
echo "$prefix"
