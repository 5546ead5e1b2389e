#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints, in one run, what marking invalid lines costs: a paste of 100,000
lines (one in ten invalid) into a 1,000,000-line list, and the generation of
that list, each with marking on and off. Medians of RUNS runs, each in its
own process, interleaved so that drift hits both sides alike.

Usage: bench/marks_ratio.py [BUILD_DIR] [RUNS]
"""
import os
import statistics
import subprocess
import sys

build = sys.argv[1] if len(sys.argv) > 1 else "build"
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
env = dict(os.environ)
env.setdefault("QT_QPA_PLATFORM", "offscreen")

cases = [(what, mode) for what in ("paste", "fill") for mode in ("on", "off")]
times = {case: [] for case in cases}
for _ in range(runs):
    for what, mode in cases:
        out = subprocess.run([f"{build}/bin/marks_bench", what, mode], env=env,
                             check=True, capture_output=True, text=True)
        times[(what, mode)].append(float(out.stdout.split()[2]))

for what, label in (("paste", "paste of 100,000 lines into 1,000,000"),
                    ("fill", "generation of 1,000,000 lines")):
    on = statistics.median(times[(what, "on")])
    off = statistics.median(times[(what, "off")])
    print(f"{label:40} marks on {on:7.3f} s, off {off:7.3f} s, "
          f"ratio {on / off:5.2f}")
