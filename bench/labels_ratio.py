#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints, in one run, for vantrel-seq --labels on A4 3 x 10 sheets (X 0.33
mm) and on a roll (one 100 x 40 mm label a page):
  - 10,000 and 1,000,000 labels on sheets: the bytes a label; the time
    against zint -b 3 --batch --filetype=svg of the very same 10,000 lines
    (one SVG file per label, zint's way), and against cat of the PDF's own
    bytes to a file (what writing that much costs at all)
  - the peak memory (maximum resident set) for 1,000 and 1,000,000 labels,
    on sheets and on a roll, and the ratio
  - pdftoppm of the last page against the first, 1,000,000 labels on
    sheets and on a roll
Each figure a median of RUNS runs, the two sides taken in turn.

Usage: bench/labels_ratio.py [BUILD_DIR] [RUNS] [BIG]
  BIG: the large count, 1,000,000 unless given (a smaller one for a quick
  look).
"""
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build"
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
big = int(sys.argv[3]) if len(sys.argv) > 3 else 1_000_000
seq_bin = os.path.abspath(f"{build}/bin/vantrel-seq")
zint_bin = shutil.which("zint")
pdftoppm_bin = shutil.which("pdftoppm")
if zint_bin is None or pdftoppm_bin is None:
    sys.exit("zint or pdftoppm not found (scripts/install-deps.sh)")

work = tempfile.mkdtemp(prefix="vantrel-labels-bench-")
SHEET = ["--sheet", "a4:3x10", "--module", "0.33"]
ROLL = []  # one 100 x 40 mm label a page, the default


def run(args, stdout=subprocess.DEVNULL):
    """Wall time of one process; its processor time (user and system) goes
    to cpu[], which a busy shared machine distorts far less."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    subprocess.run(args, check=True, stdout=stdout, stderr=subprocess.DEVNULL)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu.append(after.ru_utime - before.ru_utime + after.ru_stime -
               before.ru_stime)
    return wall


cpu = []


def both(f):
    """f() as (wall, processor) times."""
    wall = f()
    return wall, cpu[-1]


def cat_time(src, dst):
    with open(dst, "wb") as out:
        return run(["cat", src], stdout=out)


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


def pages_of(pdf):
    out = subprocess.run(["pdfinfo", pdf], check=True, capture_output=True,
                         text=True).stdout
    return int(next(line.split()[-1] for line in out.splitlines()
                    if line.startswith("Pages:")))


def median_pair(a, b, n):
    """Medians of a() and b(), taken in turn n times, each as (wall,
    processor)."""
    ta, tb = [], []
    for _ in range(n):
        ta.append(both(a))
        tb.append(both(b))
    med = lambda t: (statistics.median(x[0] for x in t),
                     statistics.median(x[1] for x in t))
    return med(ta), med(tb)


def median_of(f, n):
    t = [both(f) for _ in range(n)]
    return (statistics.median(x[0] for x in t),
            statistics.median(x[1] for x in t))


def show(a, b):
    """a against b, wall and processor time."""
    return (f"{a[0]:7.3f} s against {b[0]:7.3f} s: {a[0] / b[0]:6.3f} x wall, "
            f"{a[1] / max(b[1], 1e-3):6.3f} x processor ({a[1]:.3f} against "
            f"{b[1]:.3f} s)")


try:
    # 10,000 labels from a list, against zint on the same lines.
    labels = 10_000
    list_crlf = os.path.join(work, "lista.txt")
    subprocess.run([seq_bin, "-o", list_crlf, "0", str(labels - 1)],
                   check=True)
    # zint takes LF lines; the CR would become part of its data.
    list_lf = os.path.join(work, "lista-lf.txt")
    with open(list_crlf, "rb") as src, open(list_lf, "wb") as dst:
        dst.write(src.read().replace(b"\r\n", b"\n"))
    pdf = os.path.join(work, "folha.pdf")
    copy = os.path.join(work, "copia.pdf")
    svg_dir = os.path.join(work, "svg")
    ours = [seq_bin, "--labels", pdf] + SHEET + ["--from", list_crlf]
    theirs = [zint_bin, "-b", "3", "--batch", "--filetype=svg",
              f"--input={list_lf}", "-o", os.path.join(svg_dir, "~~~~~.svg")]

    def zint():
        shutil.rmtree(svg_dir, ignore_errors=True)
        os.mkdir(svg_dir)
        return run(theirs)

    t_ours, t_zint = median_pair(lambda: run(ours), zint, runs)
    t_cat = median_of(lambda: cat_time(pdf, copy), runs)
    pdf_bytes = os.path.getsize(pdf)
    svg_bytes = sum(os.path.getsize(os.path.join(svg_dir, f))
                    for f in os.listdir(svg_dir))
    print(f"A4 3 x 10 sheets, X 0.33 mm, medians of {runs} runs")
    print(f"  {labels:,} labels: {pdf_bytes / 1e6:.2f} MB, "
          f"{pdf_bytes / labels:.1f} bytes a label (goal <= 250); zint "
          f"{svg_bytes / 1e6:.2f} MB in {len(os.listdir(svg_dir)):,} files")
    print(f"    against zint svg: {show(t_ours, t_zint)} (goal <= 0.05)")
    print(f"    against cat:      {show(t_ours, t_cat)} (goal <= 3)")

    # The large count, written from FIRST LAST.
    big_pdf = {"sheets": os.path.join(work, "folha-grande.pdf"),
               "roll": os.path.join(work, "rolo-grande.pdf")}
    layouts = {"sheets": SHEET, "roll": ROLL}
    big_runs = max(1, min(runs, 3))
    t_big = median_of(lambda: run([seq_bin, "--labels", big_pdf["sheets"]] +
                                  SHEET + ["0", str(big - 1)]), big_runs)
    t_big_cat = median_of(lambda: cat_time(big_pdf["sheets"], copy),
                          big_runs)
    size = os.path.getsize(big_pdf["sheets"])
    print(f"  {big:,} labels: {size / 1e6:.2f} MB, {size / big:.1f} bytes a "
          f"label (medians of {big_runs})")
    print(f"    against cat:      {show(t_big, t_big_cat)} (goal <= 3)")
    os.remove(copy)

    print("peak memory of vantrel-seq --labels (maximum resident set, "
          "least of 3)")
    for name in ("sheets", "roll"):
        peaks = {}
        for count in (1_000, big):
            out = (big_pdf[name] if count == big
                   else os.path.join(work, "m.pdf"))
            peaks[count] = min(
                peak_kib([seq_bin, "--labels", out] + layouts[name] +
                         ["0", str(count - 1)])
                for _ in range(3))
        print(f"  {name:7} 1,000: {peaks[1_000]:7,} KiB  {big:,}: "
              f"{peaks[big]:7,} KiB  ratio {peaks[big] / peaks[1_000]:.2f}"
              f" (goal <= 1.2)")
    size = os.path.getsize(big_pdf["roll"])
    print(f"  (the roll of {big:,}: {size / 1e6:.1f} MB, "
          f"{size / big:.0f} bytes a label)")

    print(f"pdftoppm -r 150 of one page of {big:,} labels, medians of {runs}")
    for name in ("sheets", "roll"):
        last = pages_of(big_pdf[name])

        def page(n, name=name):
            return lambda: run([pdftoppm_bin, "-r", "150", "-gray", "-f",
                                str(n), "-l", str(n), big_pdf[name],
                                os.path.join(work, "p")])

        t_first, t_last = median_pair(page(1), page(last), runs)
        print(f"  {name:7} last (page {last:,}) against first: "
              f"{show(t_last, t_first)} (goal <= 2)")
finally:
    shutil.rmtree(work, ignore_errors=True)
