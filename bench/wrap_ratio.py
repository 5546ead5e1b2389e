#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a line wider than the list costs, a short list against a long one in
the same run (one process per measurement, interleaved, medians):

  - 30 digits typed at the top and at the end of the list (window maximised:
    the line still fits), and at the top at the designed size, where the
    line outgrows the list and wraps: SHORT lines against N lines, each from
    the first key until the process is idle again;
  - "Gerar sequência" of N lines over a list of N whose first and last lines
    wrap, against the same generation over a fresh window: click to idle.

Usage: bench/wrap_ratio.py [BUILD_DIR] [N] [RUNS] [SHORT]
"""
import os
import statistics
import subprocess
import sys

build = sys.argv[1] if len(sys.argv) > 1 else "build"
n = int(sys.argv[2]) if len(sys.argv) > 2 else 1000000
runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
short = int(sys.argv[4]) if len(sys.argv) > 4 else 33
env = dict(os.environ)
env.setdefault("QT_QPA_PLATFORM", "offscreen")

typing = ("type-top", "type-end", "type-wrap")
cases = [(mode, lines) for mode in typing for lines in (short, n)]
cases += [("memo", n), ("regen-wrapped", n)]
results = {case: [] for case in cases}
for _ in range(runs):
    for mode, lines in cases:
        out = subprocess.run([f"{build}/bin/window_bench", mode, str(lines)],
                             env=env, check=True, capture_output=True,
                             text=True)
        # memo prints paint, last line, settled; typing the first 30 digits
        # and the next 30; regen-wrapped one figure.
        figures = [float(x) for x in out.stdout.split()[2:]]
        results[(mode, lines)].append(figures[2:3] if mode == "memo"
                                      else figures)


def med(mode, lines, i=0):
    return statistics.median(r[i] for r in results[(mode, lines)])


print(f"medians of {runs} runs, seconds until the process is idle again")
print(f"{'30 digits typed':34} {f'{short:,} lines':>12} {f'{n:,} lines':>14} "
      f"{'ratio':>7}")
for mode, label in (("type-top", "at the top"), ("type-end", "at the end"),
                    ("type-wrap", "at the top, line wraps")):
    for i, which in ((0, "first 30"), (1, "next 30")):
        a, b = med(mode, short, i), med(mode, n, i)
        print(f"{label + ', ' + which:34} {a:12.4f} {b:14.4f} {b / a:6.1f}x")
fresh, wrapped = med("memo", n), med("regen-wrapped", n)
print(f"Gerar sequência of {n:,}: fresh {fresh:.3f} s, over a list with two "
      f"wrapped lines {wrapped:.3f} s, ratio {wrapped / fresh:.2f}x")
