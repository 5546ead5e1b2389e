#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints, in one run:
  - vantrel-seq 0 99999999 > /dev/null against seq 0 99999999 > /dev/null
  - 100,000,000 lines (1.6 GB) written to a file by vantrel-seq -o (the same
    code path as the window's straight-to-file save) against dd writing the
    same number of bytes to the same folder: zeros with and without
    conv=fsync (the save syncs before it replaces the earlier file), and the
    very same bytes copied from memory (/dev/shm) with conv=fsync, since
    virtual disks here write zeros faster than other data
Medians of RUNS runs; each run takes the commands in a new order and lets
the disk settle (sync, a pause) before each, so that the clean-up of one
command's file does not land on the next one's clock.

Usage: bench/file_ratio.py [BUILD_DIR] [FOLDER] [RUNS]
"""
import os
import subprocess
import time

from ratio_support import argument, interleaved, medians

build = argument(1, "build")
folder = argument(2, build)
runs = argument(3, 3, int)
seq_bin = os.path.abspath(f"{build}/bin/vantrel-seq")
lines = 100_000_000
target = os.path.join(folder, "bench-sequence.txt")
dd_target = os.path.join(folder, "bench-dd.bin")
same_bytes = "/dev/shm/vantrel-bench-sequence.txt"
subprocess.run(f"{seq_bin} 0 {lines - 1} > {same_bytes}", shell=True,
               check=True)

commands = {
    "vantrel-seq > /dev/null": f"{seq_bin} 0 {lines - 1} > /dev/null",
    "seq > /dev/null": f"seq 0 {lines - 1} > /dev/null",
    "vantrel-seq -o FILE": f"{seq_bin} -o {target} 0 {lines - 1}",
    "dd, zeros": f"dd if=/dev/zero of={dd_target} bs=16000000 count=100 status=none",
    "dd conv=fsync, zeros": f"dd if=/dev/zero of={dd_target} bs=16000000 count=100 conv=fsync status=none",
    "dd conv=fsync, same data": f"dd if={same_bytes} of={dd_target} bs=16000000 conv=fsync status=none",
}


def run(name):
    for path in (target, dd_target):
        if os.path.exists(path):
            os.remove(path)
    subprocess.run("sync", shell=True, check=True)
    time.sleep(2)
    start = time.perf_counter()
    subprocess.run(commands[name], shell=True, check=True)
    return time.perf_counter() - start


try:
    times = interleaved(commands, run, runs, 20261215, warm_up=False)
finally:
    for path in (target, dd_target, same_bytes):
        if os.path.exists(path):
            os.remove(path)

med = medians(times)
print(f"{lines:,} lines, {lines * 16 / 1e9:.1f} GB, median of {runs} runs")
for name, seconds in med.items():
    print(f"  {name:28} {seconds:7.2f} s  {lines / seconds / 1e6:8.1f} M lines/s"
          f"  {lines * 16 / seconds / 1e9:6.2f} GB/s")
print(f"ratio vantrel-seq / seq (to /dev/null):   "
      f"{med['seq > /dev/null'] / med['vantrel-seq > /dev/null']:6.1f} x")
print(f"ratio file / dd conv=fsync (same folder): "
      f"{med['dd conv=fsync, zeros'] / med['vantrel-seq -o FILE']:6.2f}")
print(f"ratio file / dd conv=fsync of same data:  "
      f"{med['dd conv=fsync, same data'] / med['vantrel-seq -o FILE']:6.2f}")
print(f"ratio file / dd without sync:             "
      f"{med['dd, zeros'] / med['vantrel-seq -o FILE']:6.2f}")
