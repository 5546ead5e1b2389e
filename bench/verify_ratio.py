#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints, in one run, `vantrel-seq --verify` against `sort | uniq -d` plus
`comm` with the expected list, over the same scan log: 10,000,000 scans of
a 10,000,000-number range (CR LF lines, as a scanner writes them) where 1 %
of the numbers were never read and 1 % were read twice, each repeat a few
lines after its first read. The shell side finds less (no lines, no foreign
or invalid codes) and still has to sort the whole log.

Medians of RUNS rounds of wall-clock and of CPU time (user and system, of
each side's processes together), the two sides interleaved in a new order each
round after one warm-up of each, so that both read the log from the page
cache; then the peak memory (GNU time's maximum resident set) of each,
against the range's bitmap.

Usage: bench/verify_ratio.py [BUILD_DIR] [RUNS] [FOLDER]
"""
import os
import random
import resource
import subprocess
import sys
import time

from ratio_support import argument, interleaved, medians

build = argument(1, "build")
runs = argument(2, 5, int)
folder = argument(3, build)
seq_bin = os.path.abspath(f"{build}/bin/vantrel-seq")
numbers = 10_000_000
share = numbers // 100  # 1 %
line = 16
expected = os.path.join(folder, "bench-verify-expected.txt")
log = os.path.join(folder, "bench-verify-log.txt")
shell_out = os.path.join(folder, "bench-verify-shell")

subprocess.run([seq_bin, "-o", expected, "0", str(numbers - 1)], check=True)
with open(expected, "rb") as f:
    data = f.read()
pick = random.Random(20261215)
missing = set(pick.sample(range(numbers), share))
read = [n for n in pick.sample(range(numbers), 2 * share) if n not in missing]
# Each repeat comes 1 to 1,000 lines after the number's first read.
repeat_before = sorted(
    (min(n + pick.randint(1, 1000), numbers), n) for n in read[:share])
events = sorted([(n, 1, None) for n in missing] +
                [(at, 0, n) for at, n in repeat_before])
with open(log, "wb") as out:
    at = 0
    for position, kind, value in events:
        out.write(data[at * line:position * line])
        at = position
        if kind == 0:
            out.write(data[value * line:(value + 1) * line])
        else:
            at = position + 1
    out.write(data[at * line:])
del data
scans = os.path.getsize(log) // line
summary = (f"lidos {scans}, faltando {share}, repetidos {share}, "
           f"fora da faixa 0, inválidos 0")

commands = {
    "vantrel-seq --verify": [seq_bin, "--verify", "0", str(numbers - 1), log],
    "sort | uniq -d + comm": [
        "bash", "-c",
        'export LC_ALL=C; sort "$1" | tee >(uniq -d > "$2.dups") | uniq '
        '| comm -23 "$3" - > "$2.missing"; wait',
        "bash", log, shell_out, expected],
}


def run(name, measure_memory=False):
    command = commands[name]
    if measure_memory:
        command = ["/usr/bin/time", "-f", "%M", "-o", shell_out + ".rss"] + command
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    done = subprocess.run(command, stdout=subprocess.PIPE)
    elapsed = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime + after.ru_stime) - (before.ru_utime +
                                               before.ru_stime)
    if name.startswith("vantrel"):
        if done.returncode != 1 or not done.stdout.decode().endswith(
                summary + "\n"):
            sys.exit(f"{name}: exit status {done.returncode}, report ends "
                     f"{done.stdout[-200:]!r}")
    elif done.returncode != 0:
        sys.exit(f"{name}: exit status {done.returncode}")
    if measure_memory:
        with open(shell_out + ".rss") as f:
            return int(f.read().split()[-1]) * 1024
    return elapsed, cpu


try:
    for name in commands:
        run(name)
    with open(shell_out + ".dups", "rb") as f:
        dups = sum(1 for _ in f)
    with open(shell_out + ".missing", "rb") as f:
        lost = sum(1 for _ in f)
    if dups != share or lost != share:
        sys.exit(f"the shell found {dups} repeats and {lost} missing")
    results = interleaved(commands, run, runs, 20261216, warm_up=False)
    peak = {name: run(name, measure_memory=True) for name in commands}
finally:
    for path in (expected, log, shell_out + ".dups", shell_out + ".missing",
                 shell_out + ".rss"):
        if os.path.exists(path):
            os.remove(path)

med = medians(results, 0)
cpu = medians(results, 1)
bitmap = (numbers + 63) // 64 * 8
print(f"{scans:,} scans of {numbers:,} numbers ({scans * line / 1e6:.0f} MB), "
      f"1 % missing and 1 % repeated; median of {runs} runs")
for name, seconds in med.items():
    print(f"  {name:24} {seconds * 1000:9.1f} ms wall {cpu[name] * 1000:9.1f} "
          f"ms CPU   peak {peak[name] / 2**20:7.1f} MiB")
shell = "sort | uniq -d + comm"
ours = "vantrel-seq --verify"
print(f"ratio sort+uniq+comm / --verify: {med[shell] / med[ours]:6.1f}x wall, "
      f"{cpu[shell] / cpu[ours]:6.1f}x CPU (goal >= 10x)")
print(f"--verify peak over its bitmap ({bitmap / 2**20:.1f} MiB): "
      f"{(peak['vantrel-seq --verify'] - bitmap) / 2**20:.1f} MiB")
