#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds libpq, PostgreSQL's client library, for 64-bit Windows with
# mingw-w64 from Debian's postgresql-15 source package (the version of the
# libpq-dev installed here), as one static library with its headers, into a
# cache outside the checkout: the register on a PostgreSQL server works on
# Windows as on Linux, and the library goes into the programs like the rest
# of the Windows build, so nothing is shipped beside them.
#
# Only the client is built: PostgreSQL's configure for mingw-w64, then
# libpq's objects and the two helper libraries they call (src/port and
# src/common, their "_shlib" flavour, the one libpq links). The server, its
# tools and their generated sources are never made. No OpenSSL, GSSAPI, LDAP,
# ICU, zlib or readline: the Windows build has none of them, so on Windows
# `sslmode=require` is refused by libpq itself (see docs/windows.md).
#
# libpq brings its own small pthread for Windows (a mutex is a
# CRITICAL_SECTION inside a struct). Its functions are renamed here,
# definitions and calls alike, so that they cannot stand in for
# mingw-w64's winpthreads, which the C++ runtime's threads use in the same
# program; what remains is checked to define no pthread_* name.
#
# The install folder is named after a hash of what goes into it (the
# source's version, the compilers, this script), so a second run only
# prints it. The Debian source is kept in the cache's downloads folder.
#
# Usage: scripts/build-libpq-windows.sh [--print-prefix]
#   The prefix is the one line on stdout (progress goes to stderr), so
#   cmake -DCMAKE_PREFIX_PATH="$(scripts/build-libpq-windows.sh)" works.
# Environment: VANTREL_CACHE (default ~/.cache/vantrel), VANTREL_JOBS
# (default: the number of processors).
set -Eeuo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
script_name=build-libpq-windows
cache="${VANTREL_CACHE:-$HOME/.cache/vantrel}"
jobs="${VANTREL_JOBS:-$(nproc)}"
# shellcheck source=lib/debian-build.sh
source "$root/scripts/lib/debian-build.sh"

print_only=0
case "${1:-}" in
  "") ;;
  --print-prefix) print_only=1 ;;
  *) say "unknown argument '$1' (usage: $0 [--print-prefix])"; exit 2 ;;
esac

pq_version="$(src_version libpq-dev)"
pq_source="$(dpkg-query -W -f='${source:Package}' libpq-dev 2>/dev/null || true)"
if [[ -z "$pq_version" || -z "$pq_source" ]]; then
  say "libpq-dev must be installed (scripts/install-deps.sh)"
  exit 1
fi
host=x86_64-w64-mingw32
cc=$host-gcc-posix
key="$({
  echo "$pq_source $pq_version"
  echo "gcc-mingw-w64-x86-64-posix $(pkg_version gcc-mingw-w64-x86-64-posix)"
  echo "binutils-mingw-w64-x86-64 $(pkg_version binutils-mingw-w64-x86-64)"
  sha256sum <"$0"
  sha256sum <"$root/scripts/lib/debian-build.sh"
} | build_key)"
prefix="$cache/libpq-win64-$key"

open_cached_build libpq-win64
say "libpq $pq_version ($pq_source) for Windows, prefix: $prefix"
started=$SECONDS

downloads="$cache/downloads"
ensure_deb_src "$pq_source" "$pq_version"
fetch_source "$pq_source" "$pq_version" postgresql
src="$work/src/postgresql"

# PostgreSQL's configure for a mingw-w64 host, in the source tree (a build
# folder of its own would first mirror the whole tree, which costs more
# than the build).
step "configure" "$work/logs/configure.log"
if [[ ! -f "$src/.configured" ]]; then
  (cd "$src" && ./configure --host=$host --build="$(gcc -dumpmachine)" \
    CC="$cc" CFLAGS=-O2 \
    --without-readline --without-zlib --without-icu --without-llvm \
    --without-openssl --without-gssapi --without-ldap --disable-nls) \
    >"$step_log" 2>&1
  touch "$src/.configured"
fi
step_done

# A variable of one of PostgreSQL's Makefiles, as make reads it.
make_variable() {
  make -C "$1" -s --no-print-directory -f Makefile -f - print-variable \
    <<MAKE
print-variable:
	@echo \$($2)
MAKE
}

# Only what libpq links: the "_shlib" flavour of src/port and src/common.
# Their Makefiles make each _shlib object after the plain one of the same
# source (a hack for dependency tracking); -o leaves the plain ones out,
# which halves the work. Then libpq's objects alone: its DLL, import
# library and version resource are not wanted.
step "build" "$work/logs/build.log"
: >"$step_log"
# Links to the headers the release tarball already holds generated
# (src/common's hashfn.c reads errcodes.h); a few seconds, nothing compiled.
make -C "$src/src/backend" generated-headers >>"$step_log" 2>&1
build_shlib() {
  local dir="$1" objects="$2" library="$3" skip=() object
  for object in $(make_variable "$dir" "$objects"); do
    skip+=(-o "$object")
  done
  make -C "$dir" -j"$jobs" "${skip[@]}" "$library" >>"$step_log" 2>&1
}
build_shlib "$src/src/port" OBJS libpgport_shlib.a
build_shlib "$src/src/common" OBJS_FRONTEND_SHLIB libpgcommon_shlib.a
pq_dir="$src/src/interfaces/libpq"
pq_objects=()
for object in $(make_variable "$pq_dir" OBJS); do
  [[ "$object" == win32ver.o ]] || pq_objects+=("$object")
done
make -C "$pq_dir" -j"$jobs" "${pq_objects[@]}" >>"$step_log" 2>&1
step_done

step "library" "$work/logs/library.log"
lib="$work/lib"
rm -rf "$lib"
mkdir -p "$lib/pq"
(cd "$pq_dir" && cp "${pq_objects[@]}" "$lib/pq/")
# PostgreSQL's pthread functions get names of their own, in every object
# that defines or calls them.
"$host-nm" --defined-only -g "$lib/pq/pthread-win32.o" |
  awk '$3 ~ /^pthread_/ { print $3 " pq_" $3 }' >"$lib/pthread.syms"
if [[ ! -s "$lib/pthread.syms" ]]; then
  say "libpq's pthread-win32.o defines no pthread_* function: look again"
  exit 1
fi
for object in "$lib"/pq/*.o; do
  "$host-objcopy" --redefine-syms="$lib/pthread.syms" "$object"
done
# One archive of libpq's objects and the two helper libraries.
{
  echo "create $lib/libpq.a"
  for object in "$lib"/pq/*.o; do echo "addmod $object"; done
  echo "addlib $src/src/port/libpgport_shlib.a"
  echo "addlib $src/src/common/libpgcommon_shlib.a"
  echo "save"
  echo "end"
} | "$host-ar" -M >"$step_log" 2>&1
"$host-ranlib" "$lib/libpq.a"
if "$host-nm" --defined-only -g "$lib/libpq.a" 2>/dev/null |
  awk '{ print $3 }' | grep '^pthread_'; then
  say "libpq.a still defines pthread_* names"
  exit 1
fi

rm -rf "$prefix"
mkdir -p "$prefix/include" "$prefix/lib"
cp "$lib/libpq.a" "$prefix/lib/"
# What a program that includes libpq-fe.h reads, and PostgreSQL's
# copyright, which the Windows installer and zip carry.
cp "$src/src/interfaces/libpq/libpq-fe.h" "$src/src/include/postgres_ext.h" \
  "$src/src/include/pg_config_ext.h" "$prefix/include/"
cp "$src/COPYRIGHT" "$prefix/COPYRIGHT"
touch "$prefix/.complete"
step_done
say "built in $(elapsed $((SECONDS - started)))"
echo "$prefix"
