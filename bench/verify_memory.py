#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints the peak memory (GNU time's maximum resident set) of
`vantrel-seq --verify 0 9` over logs of N foreign codes (the numbers from
1000 on, CR LF lines), for N from 50,000 to 5,000,000 side by side: every
line is a note of the report, and the peak should stay flat while the
report grows with N. Also the report's summary line and its length, to show
that nothing was left out.

Usage: bench/verify_memory.py [BUILD_DIR] [FOLDER]
"""
import os
import subprocess

from ratio_support import argument

build = argument(1, "build")
folder = argument(2, build)
seq_bin = os.path.abspath(f"{build}/bin/vantrel-seq")
log = os.path.join(folder, "bench-verify-foreign.txt")
report = os.path.join(folder, "bench-verify-foreign-report.txt")

print(f"{'foreign codes':>14} {'peak MiB':>9} {'report MiB':>11}  summary")
for count in (50_000, 500_000, 5_000_000):
    subprocess.run([seq_bin, "-o", log, "1000", str(1000 + count - 1)],
                   check=True)
    with open(report, "wb") as out:
        timed = subprocess.run(
            ["/usr/bin/time", "-f", "%M", seq_bin, "--verify", "0", "9", log],
            stdout=out, stderr=subprocess.PIPE, text=True)
    assert timed.returncode == 1, timed.stderr
    peak_kib = int(timed.stderr.strip().splitlines()[-1])
    with open(report, "rb") as f:
        f.seek(-200, os.SEEK_END)
        summary = f.read().decode("utf-8").strip().splitlines()[-1]
    print(f"{count:>14,} {peak_kib / 1024:>9.1f} "
          f"{os.path.getsize(report) / 2**20:>11.1f}  {summary}")
os.remove(log)
os.remove(report)
