#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints, in one run, the sequence generator's lines per second into a
reused buffer against GNU seq writing integers to /dev/null, as a ratio.

Usage: bench/seq_ratio.py [BUILD_DIR] [N]
Medians of several runs each; the machines are shared and noisy.
"""
import json
import statistics
import subprocess
import sys
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build"
n = int(sys.argv[2]) if len(sys.argv) > 2 else 100_000_000

bench = subprocess.run(
    [f"{build}/bin/sequence_bench", "--benchmark_filter=BM_FastGenerator/4096$",
     "--benchmark_repetitions=7", "--benchmark_format=json"],
    check=True, capture_output=True, text=True)
runs = [b for b in json.loads(bench.stdout)["benchmarks"]
        if b.get("run_type") == "iteration"]
fast = statistics.median(b["items_per_second"] for b in runs)

times = []
for _ in range(3):
    start = time.perf_counter()
    subprocess.run(f"seq 1 {n} > /dev/null", shell=True, check=True)
    times.append(time.perf_counter() - start)
seq_rate = n / statistics.median(times)

print(f"{'generator (4096-line buffer)':32} {fast / 1e6:10.1f} M lines/s")
print(f"{f'seq 1 {n} > /dev/null':32} {seq_rate / 1e6:10.1f} M lines/s")
print(f"{'ratio':32} {fast / seq_rate:10.1f} x")
