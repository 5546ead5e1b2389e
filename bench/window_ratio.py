#!/usr/bin/env python3
"""Prints, in one run, "Gerar sequência" for N numbers (click to painted
list) against QPlainTextEdit::setPlainText of the same text: median seconds,
the ratio, and the bytes per line each adds once settled.

Usage: bench/window_ratio.py [BUILD_DIR] [N] [RUNS]
Each measurement runs in its own process; medians of RUNS runs.
"""
import os
import statistics
import subprocess
import sys

build = sys.argv[1] if len(sys.argv) > 1 else "build"
n = sys.argv[2] if len(sys.argv) > 2 else "1000000"
runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3
env = dict(os.environ)
env.setdefault("QT_QPA_PLATFORM", "offscreen")

results = {"memo": [], "plaintext": []}
for _ in range(runs):
    for mode in results:  # interleaved, so drift hits both alike
        out = subprocess.run([f"{build}/bin/window_bench", mode, n], env=env,
                             check=True, capture_output=True, text=True)
        _, _, seconds, per_line, peak = out.stdout.split()
        results[mode].append((float(seconds), float(per_line), float(peak)))

def med(mode, i):
    return statistics.median(r[i] for r in results[mode])

print(f"{'lines':34} {n}")
for mode, label in (("memo", "Gerar sequência (QScintilla)"),
                    ("plaintext", "QPlainTextEdit::setPlainText")):
    print(f"{label:34} {med(mode, 0):8.3f} s {med(mode, 1):8.1f} bytes/line "
          f"settled, {med(mode, 2):8.1f} at peak")
print(f"{'ratio (plain / ours)':34} {med('plaintext', 0) / med('memo', 0):8.1f} x")
