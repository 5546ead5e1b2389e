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

linux_build = sys.argv[1] if len(sys.argv) > 1 else "build"
windows_build = sys.argv[2] if len(sys.argv) > 2 else "build-win"
n = int(sys.argv[3]) if len(sys.argv) > 3 else 1000000
runs = int(sys.argv[4]) if len(sys.argv) > 4 else 3
# A folder for a screenshot of each window after its generation, to look at.
shots = os.environ.get("WINE_RATIO_SHOTS")

env = dict(os.environ)
env.update(WINEPREFIX=os.path.abspath(f"{windows_build}/wine"),
           WINEARCH="win64", WINEDEBUG="-all",
           WINEDLLOVERRIDES="mscoree,mshtml=", DISPLAY=":91")
env.pop("WAYLAND_DISPLAY", None)
env.pop("QT_QPA_PLATFORM", None)


def cpu_seconds(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    except (OSError, IndexError, ValueError):
        return 0.0


def pids_of(pattern):
    out = subprocess.run(["pgrep", "-f", pattern], capture_output=True,
                         text=True)
    return [int(p) for p in out.stdout.split()]


def busy(pids):
    return sum(cpu_seconds(p) for p in pids)


def settle(pids, since):
    """Seconds from `since` until the pids used no CPU for 0.5 s."""
    quiet_from, cpu_at_quiet = time.monotonic(), busy(pids)
    while time.monotonic() - since < 600:
        time.sleep(0.02)
        cpu = busy(pids)
        if cpu - cpu_at_quiet > 0.01:
            quiet_from, cpu_at_quiet = time.monotonic(), cpu
        elif time.monotonic() - quiet_from >= 0.5:
            break
    return quiet_from - since


def xdotool(*args):
    return subprocess.run(["xdotool", *args], env=env, capture_output=True,
                          text=True).stdout


def measure(command, wine):
    start = time.monotonic()
    program = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    window = ""
    while not window and time.monotonic() - start < 120:
        window = xdotool("search", "--name", "^Vantrel I2of5$").split()
        time.sleep(0.05)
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


xvfb = subprocess.Popen(["Xvfb", ":91", "-screen", "0", "1280x1024x24",
                         "-nolisten", "tcp"], stderr=subprocess.DEVNULL)
time.sleep(1)
# One Wine server for the run, as a Windows desktop has its services up
# before a program starts: start-up is the program's own.
subprocess.run(["wineserver", "-p"], env=env)
subprocess.run(["wine", "wineboot", "--init"], env=env,
               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
try:
    results = {"linux": [], "wine": []}
    for _ in range(runs):
        results["linux"].append(
            measure([f"{linux_build}/bin/vantrel"], wine=False))
        results["wine"].append(
            measure(["wine", f"{windows_build}/bin/vantrel.exe"], wine=True))
finally:
    subprocess.run(["wineserver", "-k"], env=env)
    xvfb.kill()


def med(kind, i):
    return statistics.median(r[i] for r in results[kind])


print(f"medians of {runs} runs, seconds until the process is idle again")
print(f"{'':34} {'Linux':>8} {'Wine':>8} {'ratio':>7}")
for i, label in ((0, "start-up"), (1, f"Gerar sequência, {n:,} numbers")):
    a, b = med("linux", i), med("wine", i)
    print(f"{label:34} {a:8.3f} {b:8.3f} {b / a:6.2f}x")
