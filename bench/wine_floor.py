#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Start-up under Wine, the product against the least Qt Widgets program
(bench/startup_floor: one window, one label), each also on Linux, in one run
on one Xvfb display of its own: from the launch until a window
"Vantrel I2of5" exists and the process has used no CPU for 0.5 s; medians.

What a program with one label costs under Wine is Wine's and Qt's, whatever
the program; what the product costs beyond it is the product's.

Builds the small program first (Linux with this machine's Qt, Windows with
the project's static Qt, scripts/build-qt-windows.sh) into BUILD_DIR.

Usage: bench/wine_floor.py [LINUX_BUILD] [WINDOWS_BUILD] [RUNS] [BUILD_DIR]
"""
import os
import statistics
import subprocess
import sys
import time

from wine_support import (find_window, pids_of, settle, wine_desktop,
                          wine_env)

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(here)
linux_build = sys.argv[1] if len(sys.argv) > 1 else "build"
windows_build = sys.argv[2] if len(sys.argv) > 2 else "build-win"
runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
floor_build = os.path.abspath(sys.argv[4] if len(sys.argv) > 4
                              else f"{linux_build}/startup_floor")

qt_windows = subprocess.run([f"{root}/scripts/build-qt-windows.sh"],
                            check=True, capture_output=True,
                            text=True).stdout.strip()
source = f"{here}/startup_floor"
for platform, extra in (
        ("linux", []),
        ("windows", [f"-DCMAKE_TOOLCHAIN_FILE={root}/cmake/toolchains/mingw-w64-vantrel.cmake",
                     f"-DCMAKE_PREFIX_PATH={qt_windows}",
                     "-DQT_HOST_PATH=/usr",
                     "-DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake"])):
    subprocess.run(["cmake", "-S", source, "-B", f"{floor_build}/{platform}",
                    "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release", *extra],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", f"{floor_build}/{platform}"],
                   check=True, stdout=subprocess.DEVNULL)

env = wine_env(windows_build, ":92")


def start_up(command, pattern):
    start = time.monotonic()
    program = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    find_window(env, "Vantrel I2of5", start)
    # Under Wine the launcher hands over to the program's own process.
    seconds = settle([program.pid] + pids_of(pattern), start)
    for pid in pids_of(pattern):
        subprocess.run(["kill", str(pid)])
    program.kill()
    program.wait()
    time.sleep(0.5)
    return seconds


cases = {
    ("one label", "Linux"): ([f"{floor_build}/linux/startup_floor"],
                             r"linux/startup_floor$"),
    ("one label", "Wine"): (["wine", f"{floor_build}/windows/startup_floor.exe"],
                            r"startup_floor\.exe"),
    ("vantrel", "Linux"): ([f"{linux_build}/bin/vantrel"], r"bin/vantrel$"),
    ("vantrel", "Wine"): (["wine", f"{windows_build}/bin/vantrel.exe"],
                          r"vantrel\.exe"),
}
results = {case: [] for case in cases}
with wine_desktop(env):
    for _ in range(runs):
        for case, (command, pattern) in cases.items():
            results[case].append(start_up(command, pattern))

med = {case: statistics.median(times) for case, times in results.items()}
print(f"medians of {runs} runs, seconds from launch until idle")
print(f"{'':12} {'Linux':>8} {'Wine':>8} {'ratio':>7}")
for program in ("one label", "vantrel"):
    a, b = med[(program, "Linux")], med[(program, "Wine")]
    print(f"{program:12} {a:8.3f} {b:8.3f} {b / a:6.2f}x")
print(f"one label under Wine / vantrel on Linux: "
      f"{med[('one label', 'Wine')] / med[('vantrel', 'Linux')]:.2f}x; "
      f"vantrel beyond one label: Linux "
      f"{med[('vantrel', 'Linux')] - med[('one label', 'Linux')]:.3f} s, "
      f"Wine {med[('vantrel', 'Wine')] - med[('one label', 'Wine')]:.3f} s")
