#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a user waits for in the window, medians of one process per
measurement, interleaved so that drift on the shared machine hits all alike:

  - N lines (default 1,000,000): "Gerar sequência" against
    QPlainTextEdit::setPlainText of the same text: click to first paint,
    click to the last line shown after Ctrl+End, click to the process
    settling (no CPU for 0.5 s); bytes per line settled and at peak;
  - 10 N lines: the same for the list, and its growth against N;
  - 30 digits typed at the top and at the end of a 2 N-line list;
  - Ctrl+A, Delete, Ctrl+Z on 10 N lines against generating them;
  - "Gerar sequência" of 10 N lines over a list of 10 N: click to the
    progress box painted, and to settled with the new list shown, keeping
    the old list for undo and letting it go (no room to keep it);
  - with BASELINE_DIR, a build of older code (built with this window_bench):
    its "Gerar sequência" of N lines, and of 10 N over 10 N, in the same
    run, against ours.

Usage: bench/window_ratio.py [BUILD_DIR] [N] [RUNS] [BASELINE_DIR]
"""
import os
import statistics
import subprocess
import sys

build = sys.argv[1] if len(sys.argv) > 1 else "build"
n = int(sys.argv[2]) if len(sys.argv) > 2 else 1000000
runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3
baseline = sys.argv[4] if len(sys.argv) > 4 else None
env = dict(os.environ)
env.setdefault("QT_QPA_PLATFORM", "offscreen")

cases = [("memo", n), ("plaintext", n), ("memo", 10 * n),
         ("type-top", 2 * n), ("type-end", 2 * n), ("edit", 10 * n),
         ("replace", 10 * n), ("replace-drop", 10 * n)]
if baseline:
    cases += [("baseline", n), ("baseline-replace", 10 * n)]
results = {case: [] for case in cases}
for _ in range(runs):
    for mode, lines in cases:
        if mode == "baseline":
            binary, arg = baseline, "memo"
        elif mode.startswith("baseline-"):
            binary, arg = baseline, mode[len("baseline-"):]
        else:
            binary, arg = build, mode
        out = subprocess.run([f"{binary}/bin/window_bench", arg, str(lines)],
                             env=env, check=True, capture_output=True,
                             text=True)
        results[(mode, lines)].append([float(x) for x in out.stdout.split()[2:]])


def med(mode, lines, i):
    return statistics.median(r[i] for r in results[(mode, lines)])


print(f"medians of {runs} runs, seconds from the click")
print(f"{'':36} {'paint':>8} {'last line':>10} {'settled':>8} "
      f"{'B/line':>7} {'peak':>7}")
for mode, lines, label in (("memo", n, f"Gerar sequência, {n:,}"),
                           ("plaintext", n, f"setPlainText, {n:,}"),
                           ("memo", 10 * n, f"Gerar sequência, {10 * n:,}")):
    print(f"{label:36} " + " ".join(
        f"{med(mode, lines, i):{w}.{p}f}"
        for i, w, p in ((0, 8, 3), (1, 10, 3), (2, 8, 3), (3, 7, 1),
                        (4, 7, 1))))
for i, what in ((1, "last line"), (2, "settled")):
    print(f"ratio setPlainText / ours, {what:10} "
          f"{med('plaintext', n, i) / med('memo', n, i):8.1f} x")
    print(f"growth {10 * n:,} / {n:,}, {what:10} "
          f"{med('memo', 10 * n, i) / med('memo', n, i):8.1f} x (work: 10 x)")
top, end = med("type-top", 2 * n, 0), med("type-end", 2 * n, 0)
print(f"30 digits on {2 * n:,} lines: top {top:.3f} s, end {end:.3f} s, "
      f"end / top {end / top:.1f} x")
edit, gen = med("edit", 10 * n, 0), med("edit", 10 * n, 1)
print(f"Ctrl+A, Delete, Ctrl+Z on {10 * n:,}: {edit:.3f} s, generation "
      f"{gen:.3f} s, ratio {edit / gen:.2f} x")
big = 10 * n
print(f"Gerar sequência of {big:,} over {big:,}: click to progress box / "
      f"to settled")
print(f"  old list kept for undo   {med('replace', big, 0):.3f} / "
      f"{med('replace', big, 1):.3f} s")
print(f"  old list let go          {med('replace-drop', big, 0):.3f} / "
      f"{med('replace-drop', big, 1):.3f} s")
if baseline:
    ours, old = med("memo", n, 0), med("baseline", n, 0)
    print(f"Gerar sequência, {n:,}, click to first paint: ours {ours:.3f} s, "
          f"baseline {old:.3f} s, ours / baseline {ours / old:.2f} x")
    box, done = (med("baseline-replace", big, i) for i in (0, 1))
    print(f"  baseline (list emptied)  {box:.3f} / {done:.3f} s")
    print(f"  settled, kept / baseline {med('replace', big, 1) / done:.2f} x, "
          f"let go / baseline {med('replace-drop', big, 1) / done:.2f} x")
