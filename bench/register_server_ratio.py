#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints, in one run, the register on a PostgreSQL server against the
least the server can do for the same numbers (build/bin/register_server_bench,
its rounds interleaved in a random order): 16 clients each taking 1,000
numbers through the register against a bare `UPDATE ... RETURNING` loop of
the same clients, and one `vantrel-seq --next 1` against one
`psql -c "UPDATE ... RETURNING"`, each a new process and connection; medians
and their ratios. Every round of clients checks that its 16,000 numbers are
each number once, none skipped.

Usage: bench/register_server_ratio.py [BUILD_DIR] [ROUNDS]
"""
import json
import subprocess
import sys

from ratio_support import argument

build = argument(1, "build")
rounds = argument(2, 7, int)
clients = 16 * 1000

run = subprocess.run(
    [f"{build}/bin/register_server_bench",
     f"--benchmark_repetitions={rounds}",
     "--benchmark_enable_random_interleaving=true",
     "--benchmark_report_aggregates_only=true",
     "--benchmark_format=json"],
    capture_output=True, text=True, check=True)
report = json.loads(run.stdout)
median = {}
for b in report["benchmarks"]:
    if b.get("error_occurred"):
        sys.exit(f"{b['name']}: {b.get('error_message')}")
    if b.get("aggregate_name") == "median":
        median[b["run_name"].split("/")[0]] = b["real_time"]  # ms

register = median["BM_RegisterClients"]
bare = median["BM_BareUpdateClients"]
next_one = median["BM_NextOneProcess"]
psql = median["BM_PsqlUpdateProcess"]
print(f"16 clients x 1,000 reservations, medians of {rounds} rounds "
      "(every number once, none skipped):")
print(f"  through the register (take + outcome): {register:8.1f} ms, "
      f"{clients / register * 1000:8.0f} reservations/s")
print(f"  bare UPDATE ... RETURNING:             {bare:8.1f} ms, "
      f"{clients / bare * 1000:8.0f} reservations/s")
print(f"  register / bare: {register / bare:.2f} x the time")
print("One process and connection each, medians:")
print(f"  vantrel-seq --next 1:            {next_one:6.2f} ms")
print(f"  psql -c \"UPDATE ... RETURNING\": {psql:6.2f} ms")
print(f"  vantrel-seq / psql: {next_one / psql:.2f} x (bound: 2)")
