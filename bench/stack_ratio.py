#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints, in one run, for vantrel-seq --labels of TICKETS numbers on an A4
sheet of 2 x 5 tickets with margins (X 0.33 mm):
  - cut and stack (--order stack) against the same job in rows: wall and
    processor time, and peak memory (maximum resident set), medians of
    RUNS rounds, the commands interleaved in a new order each round, and
    the ratios (the bound: 1.5 x the time, 1.2 x the memory)
  - the same with blocks of 50 sheets (--stack-sheets 50), and cut and
    stack with the slug and cut marks, for what they add
Cut and stack without a slug writes the same labels as rows, only on
other sheets; rows have no slug, so that pair compares the order alone.

Usage: bench/stack_ratio.py [BUILD_DIR] [RUNS] [TICKETS]
"""
import os
import resource
import shutil
import subprocess
import tempfile
import time

from ratio_support import argument, interleaved, medians

build = argument(1, "build")
runs = argument(2, 5, int)
tickets = argument(3, 1_000_000, int)
seq_bin = os.path.abspath(f"{build}/bin/vantrel-seq")
work = tempfile.mkdtemp(prefix="vantrel-stack-bench-")
SHEET = ["--sheet", "a4:2x5", "--margins", "12,10", "--module", "0.33"]
RANGE = ["0", str(tickets - 1)]
JOBS = {
    "rows": ["--order", "rows"],
    "stack": ["--order", "stack", "--no-slug"],
    "blocks of 50": ["--order", "stack", "--stack-sheets", "50",
                     "--no-slug"],
    "stack, slug, marks": ["--order", "stack", "--crop-marks"],
}


def run(name):
    """(wall, processor, peak KiB) of one job, written to a file of its own
    and removed after, so that every run starts from an empty folder."""
    pdf = os.path.join(work, "job.pdf")
    report = os.path.join(work, "time.txt")
    args = [seq_bin, "--labels", pdf] + SHEET + JOBS[name] + RANGE
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    # GNU time reports the peak of the program itself, not of a Python
    # child that was forked with the interpreter's pages.
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report] + args,
                   check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    with open(report) as f:
        peak = int(f.read().split()[-1])
    os.remove(pdf)
    return (wall, after.ru_utime - before.ru_utime + after.ru_stime -
            before.ru_stime, peak)


try:
    results = interleaved(JOBS, run, runs, seed=34)
    wall, cpu, peak = (medians(results, i) for i in range(3))
    print(f"{tickets:,} tickets, A4 2 x 5, medians of {runs} rounds")
    base = "rows"
    for name in JOBS:
        print(f"  {name:20} {wall[name]:7.3f} s wall, {cpu[name]:7.3f} s "
              f"processor, peak {peak[name] / 1024:6.1f} MiB"
              + ("" if name == base else
                 f"  | / rows: {wall[name] / wall[base]:5.2f} x wall, "
                 f"{cpu[name] / cpu[base]:5.2f} x processor, "
                 f"{peak[name] / peak[base]:5.2f} x memory"))
finally:
    shutil.rmtree(work, ignore_errors=True)
