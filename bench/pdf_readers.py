#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""How the common PDF readers take large label files: the figures behind
the bound vantrel-seq keeps each file to (docs/pdf-volumes.md).

  bench/pdf_readers.py bounds [BUILD_DIR] [PAGES...]
    For each size, one roll file of that many labels (one a page, 100 x 50
    mm, X 0.33 mm) written whole by bench/roll_file, past the bound: its
    objects and bytes, and the seconds Ghostscript and mupdf take to render
    its first and its last page, poppler (pdftoppm) its last, and
    `qpdf --check` up to a million labels (each stopped after TIMEOUT seconds, 60 unless the
    environment's VANTREL_READER_TIMEOUT says otherwise).

  bench/pdf_readers.py job [BUILD_DIR] [LAST]
    vantrel-seq --labels r.pdf --page 100x50 --module 0.33 0 LAST
    (1999999 unless given) and, for each file it writes: its pages,
    objects, bytes a label, the seconds Ghostscript and mupdf take for its
    first and last page, `qpdf --check`, and the numbers zbar reads on its
    first and last page (rendered by Ghostscript at 400 dpi). Then whether
    the files hold every page, in order, and the last label reads LAST.
"""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

TIMEOUT = float(os.environ.get("VANTREL_READER_TIMEOUT", "60"))
# qpdf --check holds the whole file's objects: minutes and gigabytes past
# a million, too much for a shared machine.
QPDF_MOST = 1_000_000
for tool in ("gs", "mutool", "pdftoppm", "qpdf", "zbarimg"):
    if shutil.which(tool) is None:
        sys.exit(f"{tool} not found (scripts/install-deps.sh)")


def timed(args, timeout=TIMEOUT):
    """Seconds, and whether the command ended well; None when it ran out of
    time."""
    start = time.monotonic()
    try:
        done = subprocess.run(args, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, timeout=timeout)
    except subprocess.TimeoutExpired:
        return None, False
    ok = done.returncode == 0 and b"rror" not in done.stderr
    return time.monotonic() - start, ok


def shown(result):
    seconds, ok = result
    if seconds is None:
        return f"> {TIMEOUT:.0f} s"
    return f"{seconds:.2f} s" + ("" if ok else " (refused)")


def objects(pdf):
    """The /Size of the newest cross-reference stream: the objects."""
    with open(pdf, "rb") as f:
        f.seek(max(0, os.path.getsize(pdf) - 4096))
        tail = f.read()
    sizes = re.findall(rb"/Size (\d+)", tail)
    return int(sizes[-1]) - 1 if sizes else 0


def pages(pdf):
    out = subprocess.run(["qpdf", "--show-npages", pdf], capture_output=True,
                         text=True, timeout=600)
    return int(out.stdout.strip() or 0)


def gs_page(pdf, page, out="/dev/null", device="nullpage", dpi=72):
    return timed(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER",
                  f"-sDEVICE={device}", f"-r{dpi}", f"-dFirstPage={page}",
                  f"-dLastPage={page}", f"-sOutputFile={out}", pdf])


def mupdf_page(pdf, page, work):
    return timed(["mutool", "draw", "-q", "-r", "72", "-o",
                  os.path.join(work, "mupdf.pgm"), pdf, str(page)])


def poppler_page(pdf, page, work):
    return timed(["pdftoppm", "-r", "72", "-gray", "-f", str(page), "-l",
                  str(page), pdf, os.path.join(work, "poppler")],
                 timeout=max(TIMEOUT, 300))


def qpdf_check(pdf):
    return timed(["qpdf", "--check", pdf], timeout=max(TIMEOUT, 600))


def read_label(pdf, page, work):
    png = os.path.join(work, "read.png")
    gs_page(pdf, page, png, "pnggray", 400)
    out = subprocess.run(["zbarimg", "-q", "--raw", "-Sdisable", "-Si25.enable",
                          "-Si25.min-length=14", "-Si25.max-length=14", png], capture_output=True,
                         text=True)
    return out.stdout.strip()


def bounds(build, sizes):
    roll = os.path.abspath(f"{build}/bin/roll_file")
    work = tempfile.mkdtemp(prefix="vantrel-readers-")
    print("| labels (pages) | objects | bytes | gs first / last | "
          "mupdf first / last | pdftoppm last | qpdf --check |")
    print("| --- | --- | --- | --- | --- | --- | --- |")
    for size in sizes:
        pdf = os.path.join(work, "roll.pdf")
        subprocess.run([roll, str(size), pdf], check=True)
        row = [f"{size:,}", f"{objects(pdf):,}", f"{os.path.getsize(pdf):,}",
               shown(gs_page(pdf, 1)) + " / " + shown(gs_page(pdf, size)),
               shown(mupdf_page(pdf, 1, work)) + " / "
               + shown(mupdf_page(pdf, size, work)),
               shown(poppler_page(pdf, size, work)),
               shown(qpdf_check(pdf)) if size <= QPDF_MOST else "not run"]
        print("| " + " | ".join(row) + " |", flush=True)
        os.remove(pdf)
    shutil.rmtree(work)


def job(build, last):
    seq = os.path.abspath(f"{build}/bin/vantrel-seq")
    work = tempfile.mkdtemp(prefix="vantrel-job-")
    start = time.monotonic()
    subprocess.run([seq, "--labels", os.path.join(work, "r.pdf"), "--page",
                    "100x50", "--module", "0.33", "0", str(last)], check=True)
    print(f"vantrel-seq: {time.monotonic() - start:.1f} s")
    files = sorted(glob.glob(os.path.join(work, "r*.pdf")))
    total = 0
    good = True
    previous = None
    expected = subprocess.run([seq, "0", "0"], capture_output=True,
                              text=True).stdout.strip()
    print("| file | pages | objects | bytes a label | gs first / last | "
          "mupdf first / last | qpdf --check | zbar first / last |")
    print("| --- | --- | --- | --- | --- | --- | --- | --- |")
    for pdf in files:
        n = pages(pdf)
        total += n
        gs = (gs_page(pdf, 1), gs_page(pdf, n))
        mu = (mupdf_page(pdf, 1, work), mupdf_page(pdf, n, work))
        check = qpdf_check(pdf)
        first, final = read_label(pdf, 1, work), read_label(pdf, n, work)
        good &= all(s is not None and s < 10 and ok for s, ok in gs)
        good &= all(ok for _, ok in mu) and check[1]
        # In order: each file starts where the one before ended.
        if previous is None:
            good &= first == expected
        else:
            good &= int(first[:-1]) == int(previous[:-1]) + 1
        previous = final
        print("| " + " | ".join([
            os.path.basename(pdf), f"{n:,}", f"{objects(pdf):,}",
            f"{os.path.getsize(pdf) / n:.1f}",
            shown(gs[0]) + " / " + shown(gs[1]),
            shown(mu[0]) + " / " + shown(mu[1]), shown(check),
            f"{first} / {final}"]) + " |", flush=True)
    want = subprocess.run([seq, str(last), str(last)], capture_output=True,
                          text=True).stdout.strip()
    good &= total == last + 1 and previous == want
    print(f"pages {total:,} of {last + 1:,}; the last label reads {previous} "
          f"({'as it should' if previous == want else 'not ' + want})")
    print("all good" if good else "NOT ALL GOOD")
    shutil.rmtree(work)
    return 0 if good else 1


if __name__ == "__main__":
    mode = sys.argv[1] if len(sys.argv) > 1 else "job"
    build_dir = sys.argv[2] if len(sys.argv) > 2 else "build"
    if mode == "bounds":
        counts = [int(a) for a in sys.argv[3:]] or [
            1_000_000, 2_000_000, 3_000_000, 3_500_000]
        bounds(build_dir, counts)
    else:
        sys.exit(job(build_dir, int(sys.argv[3]) if len(sys.argv) > 3
                     else 1_999_999))
