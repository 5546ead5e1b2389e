# SPDX-License-Identifier: GPL-3.0-or-later
# What the scripts that build dependencies from Debian's source packages
# share: progress lines, a failure that names its step and shows its log, the
# deb-src entry, unpacking a source package with the project's patches, the
# hash that names a cached build, one build at a time per cache, and ninja
# with progress for long builds. Sourced, not run; the caller sets
# `script_name`, `cache`, `jobs` and, before open_cached_build, `key`,
# `prefix` and `print_only`.

say() { printf '%s: %s\n' "$script_name" "$*" >&2; }

# Holds the given lock file until the script ends: a second run (another
# checkout, CI) waits for the first, then finds its finished prefix.
hold_build_lock() {
  exec 9>"$1"
  if ! flock -n 9; then
    say "another build holds $1; waiting for it"
    flock 9
  fi
}

# The cached build named by `key` at `prefix`: when it is there (or only its
# prefix is asked), prints the prefix and ends the script; otherwise waits
# for any other run building into the same cache (a second checkout, CI),
# looks again, and readies `work`, one folder at a fixed path whatever the
# key ($cache/work-NAME), so that ccache hits on the same paths after a key
# change and only one copy of the sources is kept.
open_cached_build() {
  local name="$1"
  if ((print_only)) || [[ -f "$prefix/.complete" ]]; then
    [[ -f "$prefix/.complete" ]] && say "ready: $prefix (built before)"
    echo "$prefix"
    exit 0
  fi
  mkdir -p "$cache"
  hold_build_lock "$cache/.$name.lock"
  if [[ -f "$prefix/.complete" ]]; then
    say "ready: $prefix (built by the run we waited for)"
    echo "$prefix"
    exit 0
  fi
  work="$cache/work-$name"
  if [[ -d "$work" && "$(cat "$work/key" 2>/dev/null || true)" != "$key" ]]; then
    say "removing the work folder of another build"
    rm -rf "$work"
  fi
  mkdir -p "$work/logs"
  echo "$key" >"$work/key"
}

elapsed() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }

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

apt_sudo=()
[[ $(id -u) -ne 0 ]] && apt_sudo=(sudo)

pkg_version() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null || true; }
src_version() { dpkg-query -W -f='${source:Version}' "$1" 2>/dev/null || true; }

# A short hash of the lines it is given on stdin, to name a cached build.
build_key() { sha256sum | cut -c1-12; }

# Debian 12 images list only binary packages; adds the matching sources
# beside them, once, in a file of their own.
ensure_deb_src() {
  local package="$1" version="$2"
  step "Debian source entries" "$work/logs/apt.log"
  if ! apt-get source --print-uris "$package=$version" >"$step_log" 2>&1 ||
    grep -q "deb-src" "$step_log"; then
    say "   adding a deb-src entry for bookworm"
    "${apt_sudo[@]}" tee /etc/apt/sources.list.d/vantrel-bookworm-src.sources \
      >/dev/null <<'SOURCES'
# Added by Vantrel I2of5's build scripts: the sources of the Qt and
# QScintilla the project builds itself.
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
SOURCES
    "${apt_sudo[@]}" apt-get update -q >>"$step_log" 2>&1
  fi
  step_done
}

# Unpacks one Debian source package into $work/src/<name> with Debian's
# patches (dpkg-source applies them) and then the given patch files,
# atomically: a half-unpacked tree from an interrupted run is thrown away.
# The archives go to $downloads when the caller sets it (to outlive the work
# folder), else to $work/download.
fetch_source() {
  local package="$1" version="$2" name="$3"
  shift 3
  step "source: $package $version" "$work/logs/source-$name.log"
  if [[ -f "$work/src/$name/.unpacked" ]]; then
    say "   already unpacked"
    return
  fi
  local download="${downloads:-$work/download}"
  mkdir -p "$download" "$work/src"
  rm -rf "$work/src/$name" "$work/src/$name.tmp"
  # apt keeps files already there when their checksums match.
  (cd "$download" && apt-get source --download-only "$package=$version") \
    >"$step_log" 2>&1
  local dsc="$download/${package}_${version#*:}.dsc"
  dpkg-source --no-check -x "$dsc" "$work/src/$name.tmp" >>"$step_log" 2>&1
  local patch_file
  for patch_file in "$@"; do
    say "   applying $(basename "$patch_file")"
    patch -d "$work/src/$name.tmp" -p1 --forward <"$patch_file" \
      >>"$step_log" 2>&1
  done
  touch "$work/src/$name.tmp/.unpacked"
  mv "$work/src/$name.tmp" "$work/src/$name"
  step_done
}

# Ninja prints one line per step; a line every 30 s (and every error) is
# enough to see a long build move without burying the log's end.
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

# Runs ninja in a build folder with progress lines; pipefail carries ninja's
# failure through the filter.
build_with_ninja() {
  local dir="$1"
  NINJA_STATUS="[%f/%t %es] " ninja -C "$dir" -j "$jobs" 2>&1 |
    ninja_progress "$step_log"
}
