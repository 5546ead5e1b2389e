#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints, in one run, `vantrel-seq --check` against `wc -l` on the same
10,000,000-line list (160 MB, CR LF, as the window saves it), and on a copy
where one line in a thousand is damaged, with medians and their ratios.
The runs are interleaved, in a new order each round, after one warm-up of
each, so that both read the file from the page cache.

Usage: bench/check_ratio.py [BUILD_DIR] [RUNS] [FOLDER]
"""
import os
import subprocess
import sys
import time

from ratio_support import argument, interleaved, medians

build = argument(1, "build")
runs = argument(2, 9, int)
folder = argument(3, build)
seq_bin = os.path.abspath(f"{build}/bin/vantrel-seq")
lines = 10_000_000
valid = os.path.join(folder, "bench-check-valid.txt")
damaged = os.path.join(folder, "bench-check-damaged.txt")

subprocess.run([seq_bin, "-o", valid, "0", str(lines - 1)], check=True)
with open(valid, "rb") as f:
    data = bytearray(f.read())
for line in range(0, lines, 1000):
    data[line * 16 + 13] = ord("0") + (data[line * 16 + 13] - ord("0") + 1) % 10
with open(damaged, "wb") as f:
    f.write(data)
del data

commands = {
    "wc -l": ["wc", "-l", valid],
    "vantrel-seq --check": [seq_bin, "--check", valid],
    "wc -l (damaged)": ["wc", "-l", damaged],
    "vantrel-seq --check (damaged)": [seq_bin, "--check", damaged],
}
expected = {"vantrel-seq --check": 0, "vantrel-seq --check (damaged)": 1}


def run(name):
    start = time.perf_counter()
    done = subprocess.run(commands[name], stdout=subprocess.DEVNULL)
    elapsed = time.perf_counter() - start
    if done.returncode != expected.get(name, 0):
        sys.exit(f"{name}: exit status {done.returncode}")
    return elapsed


try:
    times = interleaved(commands, run, runs, 20240610)
finally:
    for path in (valid, damaged):
        if os.path.exists(path):
            os.remove(path)

med = medians(times)
print(f"{lines:,} lines, {lines * 16 / 1e6:.0f} MB, median of {runs} runs")
for name, seconds in med.items():
    print(f"  {name:32} {seconds * 1000:8.1f} ms  "
          f"{lines * 16 / seconds / 1e9:6.2f} GB/s")
print(f"ratio --check / wc -l:            "
      f"{med['vantrel-seq --check'] / med['wc -l']:5.2f}")
print(f"ratio --check / wc -l (damaged):  "
      f"{med['vantrel-seq --check (damaged)'] / med['wc -l (damaged)']:5.2f}")
