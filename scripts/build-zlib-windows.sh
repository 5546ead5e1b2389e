#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds zlib for 64-bit Windows with mingw-w64 from Debian's zlib source
# package (the version of the zlib1g-dev installed here), as a static
# library with its two headers, into a cache outside the checkout: the
# label PDFs are compressed on Windows as on Linux, and the core stays free
# of Qt (Qt's own zlib is inside Qt, its names prefixed).
#
# The install folder is named after a hash of what goes into it (the
# source's version, the compiler, this script), so a second run only prints
# it. Takes a few seconds.
#
# Usage: scripts/build-zlib-windows.sh [--print-prefix]
#   The prefix is the one line on stdout (progress goes to stderr), so
#   cmake -DCMAKE_PREFIX_PATH="$(scripts/build-zlib-windows.sh)" works.
# Environment: VANTREL_CACHE (default ~/.cache/vantrel).
set -Eeuo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
script_name=build-zlib-windows
cache="${VANTREL_CACHE:-$HOME/.cache/vantrel}"
# shellcheck source=lib/debian-build.sh
source "$root/scripts/lib/debian-build.sh"

print_only=0
case "${1:-}" in
  "") ;;
  --print-prefix) print_only=1 ;;
  *) say "unknown argument '$1' (usage: $0 [--print-prefix])"; exit 2 ;;
esac

zlib_version="$(src_version zlib1g-dev)"
if [[ -z "$zlib_version" ]]; then
  say "zlib1g-dev must be installed (scripts/install-deps.sh)"
  exit 1
fi
cc=x86_64-w64-mingw32-gcc-posix
key="$({
  echo "zlib $zlib_version"
  echo "gcc-mingw-w64-x86-64-posix $(pkg_version gcc-mingw-w64-x86-64-posix)"
  echo "binutils-mingw-w64-x86-64 $(pkg_version binutils-mingw-w64-x86-64)"
  sha256sum <"$0"
  sha256sum <"$root/scripts/lib/debian-build.sh"
} | build_key)"
prefix="$cache/zlib-win64-$key"

open_cached_build zlib-win64
say "zlib $zlib_version for Windows, prefix: $prefix"

ensure_deb_src zlib "$zlib_version"
fetch_source zlib "$zlib_version" zlib

# The library's own sources, as its Makefile lists them; nothing of its
# build system is needed for a static library.
step "build" "$work/logs/build.log"
src="$work/src/zlib"
rm -rf "$work/obj"
mkdir -p "$work/obj"
for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback \
  inffast inflate inftrees trees uncompr zutil; do
  "$cc" -O2 -c "$src/$c.c" -I"$src" -o "$work/obj/$c.o" >>"$step_log" 2>&1
done
rm -rf "$prefix"
mkdir -p "$prefix/include" "$prefix/lib"
x86_64-w64-mingw32-ar rcs "$prefix/lib/libz.a" "$work"/obj/*.o >>"$step_log" 2>&1
cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/"
touch "$prefix/.complete"
step_done
echo "$prefix"
