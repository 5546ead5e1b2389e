#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints, in one run:
  - 10,000 labels on A4 3 x 10 sheets to one PDF with
    vantrel-seq --labels --from LIST against zint -b 3 --batch
    --filetype=svg on the very same 10,000 lines (one SVG file per label,
    zint's way): medians of RUNS runs, taken in turn, and the ratio
  - the peak memory (maximum resident set) of vantrel-seq --labels for
    1,000 and for 100,000 labels, on sheets and on a roll, and the ratios

Usage: bench/labels_ratio.py [BUILD_DIR] [RUNS]
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build"
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
seq_bin = os.path.abspath(f"{build}/bin/vantrel-seq")
zint_bin = shutil.which("zint")
if zint_bin is None:
    sys.exit("zint not found (Debian's zint, scripts/install-deps.sh)")

labels = 10_000
work = tempfile.mkdtemp(prefix="vantrel-labels-bench-")


def run(args):
    """Wall time of one process."""
    start = time.perf_counter()
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


def peak_kib(args):
    """Peak resident memory of one process, as GNU time reports it (a
    child of Python would count the interpreter's pages it was forked
    with)."""
    report = os.path.join(work, "time.txt")
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report] + args,
                   check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    with open(report) as f:
        return int(f.read().split()[-1])


try:
    list_crlf = os.path.join(work, "lista.txt")
    subprocess.run([seq_bin, "-o", list_crlf, "0", str(labels - 1)],
                   check=True)
    # zint takes LF lines; the CR would become part of its data.
    list_lf = os.path.join(work, "lista-lf.txt")
    with open(list_crlf, "rb") as src, open(list_lf, "wb") as dst:
        dst.write(src.read().replace(b"\r\n", b"\n"))
    pdf = os.path.join(work, "folha.pdf")
    svg_dir = os.path.join(work, "svg")
    ours = [seq_bin, "--labels", pdf, "--sheet", "a4:3x10", "--module",
            "0.33", "--from", list_crlf]
    theirs = [zint_bin, "-b", "3", "--batch", "--filetype=svg",
              f"--input={list_lf}", "-o", os.path.join(svg_dir, "~~~~~.svg")]

    times = {"vantrel-seq --labels": [], "zint --batch svg": []}
    for _ in range(runs):
        times["vantrel-seq --labels"].append(run(ours))
        shutil.rmtree(svg_dir, ignore_errors=True)
        os.mkdir(svg_dir)
        times["zint --batch svg"].append(run(theirs))
    svg_files = len(os.listdir(svg_dir))
    svg_bytes = sum(os.path.getsize(os.path.join(svg_dir, f))
                    for f in os.listdir(svg_dir))
    pdf_bytes = os.path.getsize(pdf)

    med = {name: statistics.median(t) for name, t in times.items()}
    print(f"{labels:,} labels, A4 3 x 10 (X 0.33 mm), median of {runs} runs")
    print(f"  vantrel-seq --labels  {med['vantrel-seq --labels']:7.3f} s  "
          f"one PDF, {pdf_bytes / 1e6:.1f} MB ({pdf_bytes / labels:.0f} "
          f"bytes a label)")
    print(f"  zint --batch svg      {med['zint --batch svg']:7.3f} s  "
          f"{svg_files:,} SVG files, {svg_bytes / 1e6:.1f} MB")
    print(f"  ratio vantrel / zint  "
          f"{med['vantrel-seq --labels'] / med['zint --batch svg']:7.3f} x "
          f"the time (goal <= 0.2)")

    print("peak memory of vantrel-seq --labels (maximum resident set)")
    for name, layout in (("A4 3 x 10", ["--sheet", "a4:3x10", "--module",
                                        "0.33"]),
                         ("roll", [])):
        peaks = {}
        for count in (1_000, 100_000):
            peaks[count] = min(
                peak_kib([seq_bin, "--labels", os.path.join(work, "m.pdf")] +
                         layout + ["0", str(count - 1)])
                for _ in range(3))
        print(f"  {name:10} 1,000: {peaks[1_000]:7,} KiB  100,000: "
              f"{peaks[100_000]:7,} KiB  ratio {peaks[100_000] / peaks[1_000]:.2f}"
              f" (goal <= 1.5)")
finally:
    shutil.rmtree(work, ignore_errors=True)
