#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# vantrel-seq as a workstation of a PostgreSQL server: numbers taken over
# TCP with a password, the next ones continuing the run, a wrong password
# and a server that is down refused before anything is written, and the
# password nowhere in what the program prints.
#
# The program is whatever the arguments run: in the Windows build,
# `wine vantrel-seq.exe` (CMake's cross-compiling emulator), a Windows
# program reaching this machine's server over the loopback; in the Linux
# build the program itself. Every test program of the Windows build is a
# Windows program, and the server is Linux's, so the server is started here
# the way tests/support/postgres_server.cpp starts the C++ tests' own:
# Debian's postgresql-15, initdb and pg_ctl in a scratch folder, its own
# socket folder and a free loopback port, local connections trusted and TCP
# ones by password, run as `nobody` when the tests run as root.
#
# Usage: series_on_server_test.sh PROGRAM [ARGS...]
# Exit 77 (CTest's skip) when the server's programs are not installed.
set -uo pipefail

bin=/usr/lib/postgresql/15/bin
if [[ ! -x "$bin/initdb" || ! -x "$bin/pg_ctl" || ! -x "$bin/psql" ]]; then
  echo "SKIP: PostgreSQL 15's server programs are not installed ($bin: Debian's postgresql-15)"
  exit 77
fi
program=("$@")

failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

dir="$(mktemp -d)"
chmod 755 "$dir"
root="$dir/pg"
mkdir "$root"
as_owner=()
if [[ $(id -u) -eq 0 ]]; then
  chown nobody: "$root"
  as_owner=(runuser -u nobody --)
fi
owner() { (cd "$root" && LC_ALL=C "${as_owner[@]}" "$@"); }
data="$root/data"
sockets="$root/s"
stop_server() { owner "$bin/pg_ctl" -D "$data" -m "$1" -w stop >/dev/null 2>&1; }
cleanup() {
  stop_server immediate
  rm -rf "$dir"
}
trap cleanup EXIT

owner "$bin/initdb" -D "$data" -U postgres -E UTF8 --locale=C \
  --auth-local=trust --auth-host=scram-sha-256 --no-sync --no-instructions \
  >"$dir/initdb.log" 2>&1 || {
  cat "$dir/initdb.log"
  exit 1
}
owner mkdir "$sockets"
free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
start_server() {
  local attempt
  # Another program may take the port between its choice and the start.
  for attempt in 1 2 3; do
    [[ $attempt -gt 1 || -z "${port:-}" ]] && port="$(free_port)"
    if owner "$bin/pg_ctl" -D "$data" -l "$root/log" -w -t 60 \
      -o "-k $sockets -p $port -c listen_addresses=127.0.0.1 -c fsync=off" \
      start >/dev/null 2>&1; then
      return 0
    fi
  done
  cat "$root/log" >&2
  exit 1
}
start_server
sql() { "$bin/psql" -X -q -h "$sockets" -p "$port" -U postgres -d "$1" -tA -c "$2"; }
sql postgres "CREATE ROLE estacao LOGIN PASSWORD 'Senha-Certa-1'"
sql postgres "CREATE DATABASE vantrel OWNER estacao"

right="postgresql://estacao:Senha-Certa-1@127.0.0.1:$port/vantrel"
wrong="postgresql://estacao:Senha-Errada-9@127.0.0.1:$port/vantrel"
shown="postgresql://estacao@127.0.0.1:$port/vantrel"
run() { "${program[@]}" "$@" 2>"$dir/err"; }
runs() { sql vantrel "SELECT count(*) FROM runs"; }

# A workstation takes 1..5, then the next three continue the run; the
# numbers are the program's own for those ranges.
expected="$(run 1 5)"
[[ -n "$expected" ]] || fail "the program gave no numbers for 1..5: $(cat "$dir/err")"
got="$(run --register "$right" --series S 1 5)" || fail "1..5: exit $?: $(cat "$dir/err")"
[[ "$got" == "$expected" ]] || fail "1..5 gave: $got"
expected="$(run 6 8)"
got="$(run --register "$right" --series S --next 3)" || fail "--next 3: exit $?: $(cat "$dir/err")"
[[ "$got" == "$expected" ]] || fail "--next 3 gave: $got"
[[ "$(runs)" == 2 ]] || fail "the server holds $(runs) runs, not 2"
history="$(run --register "$right" --history)" || fail "--history: exit $?"
[[ "$history" != *Senha-Certa-1* ]] || fail "--history shows the password"

# A wrong password: refused before writing, the password not shown.
out="$(run --register "$wrong" --series S -o "$dir/b.txt" --next 5)"
rc=$?
err="$(cat "$dir/err")"
[[ $rc -eq 2 ]] || fail "a wrong password: exit $rc"
[[ "$err" == "vantrel-seq: o servidor do registro \"$shown\" recusou o usuário ou a senha ("* ]] ||
  fail "a wrong password said: $err"
[[ "$out$err" != *Senha-Errada-9* ]] || fail "a wrong password was shown: $err"
[[ ! -e "$dir/b.txt" ]] || fail "a wrong password wrote its file"
[[ "$(runs)" == 2 ]] || fail "a wrong password left a run"

# The server down: refused before writing.
stop_server fast
out="$(run --register "$right" --series S -o "$dir/c.txt" --next 5)"
rc=$?
err="$(cat "$dir/err")"
[[ $rc -eq 2 ]] || fail "the server down: exit $rc"
[[ "$err" == "vantrel-seq: não foi possível conectar ao servidor do registro \"$shown\" ("*"); nada foi gravado."* ]] ||
  fail "the server down said: $err"
[[ "$out$err" != *Senha-Certa-1* ]] || fail "the server down showed the password"
[[ ! -e "$dir/c.txt" ]] || fail "the server down: the file was written"

# Back up, the run goes on where it was.
start_server
expected="$(run 9 10)"
got="$(run --register "$right" --series S --next 2)" || fail "after the restart: exit $?: $(cat "$dir/err")"
[[ "$got" == "$expected" ]] || fail "after the restart, --next 2 gave: $got"

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "vantrel-seq took its numbers from the server on port $port"
