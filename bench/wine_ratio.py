#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The window under Wine against the native Linux build, in one run, on one
Xvfb display of its own, with real keys (xdotool); medians and ratios:

  - start-up: from the launch until the window "Vantrel I2of5" exists and
    the process has used no CPU for 0.5 s;
  - "Gerar sequência" of N numbers (0 to N - 1) typed into the fields:
    from the Space on the button until the process is idle again.

The CPU is the program's own process (under Wine, its Linux process; the
wineserver is left out). The Windows build's Wine prefix is used as
scripts/test-windows.sh left it.

Usage: bench/wine_ratio.py [LINUX_BUILD] [WINDOWS_BUILD] [N] [RUNS]
"""
import os
import statistics
import subprocess
import sys
import time

from wine_support import (find_window, pids_of, settle, wine_desktop,
                          wine_env)

linux_build = sys.argv[1] if len(sys.argv) > 1 else "build"
windows_build = sys.argv[2] if len(sys.argv) > 2 else "build-win"
n = int(sys.argv[3]) if len(sys.argv) > 3 else 1000000
runs = int(sys.argv[4]) if len(sys.argv) > 4 else 3
# A folder for a screenshot of each window after its generation, to look at.
shots = os.environ.get("WINE_RATIO_SHOTS")

env = wine_env(windows_build, ":91")


def xdotool(*args):
    return subprocess.run(["xdotool", *args], env=env, capture_output=True,
                          text=True).stdout


def measure(command, wine):
    start = time.monotonic()
    program = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    window = find_window(env, "Vantrel I2of5", start)
    # Under Wine the launcher hands over to the program's own process.
    pids = [program.pid] + (pids_of(r"vantrel\.exe") if wine else [])
    startup = settle(pids, start)
    xdotool("windowfocus", "--sync", window[0])
    time.sleep(0.3)
    xdotool("key", "ctrl+a")
    xdotool("type", "--delay", "60", "0")
    xdotool("key", "--delay", "100", "Tab", "ctrl+a")
    xdotool("type", "--delay", "60", str(n - 1))
    xdotool("key", "--delay", "100", "Tab", "Tab")
    time.sleep(0.5)
    click = time.monotonic()
    xdotool("key", "space")
    generation = settle(pids, click)
    if shots:
        subprocess.run(["import", "-window", "root",
                        f"{shots}/{'wine' if wine else 'linux'}.png"], env=env)
    program.kill()
    program.wait()
    if wine:  # the program's own process outlives the launcher
        for pid in pids_of(r"vantrel\.exe"):
            subprocess.run(["kill", str(pid)])
        time.sleep(0.5)
    return startup, generation


with wine_desktop(env):
    results = {"linux": [], "wine": []}
    for _ in range(runs):
        results["linux"].append(
            measure([f"{linux_build}/bin/vantrel"], wine=False))
        results["wine"].append(
            measure(["wine", f"{windows_build}/bin/vantrel.exe"], wine=True))


def med(kind, i):
    return statistics.median(r[i] for r in results[kind])


print(f"medians of {runs} runs, seconds until the process is idle again")
print(f"{'':34} {'Linux':>8} {'Wine':>8} {'ratio':>7}")
for i, label in ((0, "start-up"), (1, f"Gerar sequência, {n:,} numbers")):
    a, b = med("linux", i), med("wine", i)
    print(f"{label:34} {a:8.3f} {b:8.3f} {b / a:6.2f}x")
