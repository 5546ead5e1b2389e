#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds SQLite for 64-bit Windows with mingw-w64 from Debian's sqlite3
# source package (the version of the libsqlite3-dev installed here), as a
# static library with its header, into a cache outside the checkout: the
# register of runs is the same SQLite file on Windows as on Linux.
#
# Debian's source is SQLite's whole tree, not the one-file amalgamation the
# library is compiled from; SQLite's own build makes sqlite3.c from it on
# this machine (it needs tclsh), and mingw-w64 compiles that one file.
#
# The install folder is named after a hash of what goes into it (the
# source's version, the compilers, this script), so a second run only prints
# it. Takes a minute.
#
# Usage: scripts/build-sqlite-windows.sh [--print-prefix]
#   The prefix is the one line on stdout (progress goes to stderr), so
#   cmake -DCMAKE_PREFIX_PATH="$(scripts/build-sqlite-windows.sh)" works.
# Environment: VANTREL_CACHE (default ~/.cache/vantrel).
set -Eeuo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
script_name=build-sqlite-windows
cache="${VANTREL_CACHE:-$HOME/.cache/vantrel}"
# shellcheck source=lib/debian-build.sh
source "$root/scripts/lib/debian-build.sh"

print_only=0
case "${1:-}" in
  "") ;;
  --print-prefix) print_only=1 ;;
  *) say "unknown argument '$1' (usage: $0 [--print-prefix])"; exit 2 ;;
esac

sqlite_version="$(src_version libsqlite3-dev)"
if [[ -z "$sqlite_version" ]]; then
  say "libsqlite3-dev must be installed (scripts/install-deps.sh)"
  exit 1
fi
cc=x86_64-w64-mingw32-gcc-posix
key="$({
  echo "sqlite3 $sqlite_version"
  echo "gcc-mingw-w64-x86-64-posix $(pkg_version gcc-mingw-w64-x86-64-posix)"
  echo "binutils-mingw-w64-x86-64 $(pkg_version binutils-mingw-w64-x86-64)"
  echo "tcl $(pkg_version tcl)"
  sha256sum <"$0"
  sha256sum <"$root/scripts/lib/debian-build.sh"
} | build_key)"
prefix="$cache/sqlite-win64-$key"

open_cached_build sqlite-win64
say "SQLite $sqlite_version for Windows, prefix: $prefix"

ensure_deb_src sqlite3 "$sqlite_version"
fetch_source sqlite3 "$sqlite_version" sqlite

# sqlite3.c and sqlite3.h as SQLite's release makes them, built beside the
# source (its Makefile builds out of tree) with this machine's compiler.
step "amalgamation" "$work/logs/amalgamation.log"
src="$work/src/sqlite"
rm -rf "$work/amalgamation"
mkdir -p "$work/amalgamation"
(cd "$work/amalgamation" && "$src/configure" --disable-tcl &&
  make sqlite3.c sqlite3.h) >"$step_log" 2>&1
step_done

step "build" "$work/logs/build.log"
rm -rf "$work/obj"
mkdir -p "$work/obj"
# Loadable extensions are left out: the program loads none.
"$cc" -O2 -DSQLITE_OMIT_LOAD_EXTENSION -c "$work/amalgamation/sqlite3.c" \
  -I"$work/amalgamation" -o "$work/obj/sqlite3.o" >>"$step_log" 2>&1
rm -rf "$prefix"
mkdir -p "$prefix/include" "$prefix/lib"
x86_64-w64-mingw32-ar rcs "$prefix/lib/libsqlite3.a" "$work/obj/sqlite3.o" \
  >>"$step_log" 2>&1
cp "$work/amalgamation/sqlite3.h" "$prefix/include/"
touch "$prefix/.complete"
step_done
echo "$prefix"
