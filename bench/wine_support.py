# SPDX-License-Identifier: GPL-3.0-or-later
"""What the benchmarks under Wine share: the Windows build's Wine prefix on
an Xvfb display of their own with one Wine server for the run (as a Windows
desktop has its services up before a program starts), a program's CPU time,
and a clock that stops once the program has been idle for 0.5 s."""
import contextlib
import os
import subprocess
import time


def wine_env(windows_build, display):
    env = dict(os.environ)
    env.update(WINEPREFIX=os.path.abspath(f"{windows_build}/wine"),
               WINEARCH="win64", WINEDEBUG="-all",
               WINEDLLOVERRIDES="mscoree,mshtml=", DISPLAY=display)
    env.pop("WAYLAND_DISPLAY", None)
    env.pop("QT_QPA_PLATFORM", None)
    return env


@contextlib.contextmanager
def wine_desktop(env):
    """An Xvfb on env's DISPLAY and a running Wine server, for the block."""
    xvfb = subprocess.Popen(["Xvfb", env["DISPLAY"], "-screen", "0",
                             "1280x1024x24", "-nolisten", "tcp"],
                            stderr=subprocess.DEVNULL)
    time.sleep(1)
    subprocess.run(["wineserver", "-p"], env=env)
    subprocess.run(["wine", "wineboot", "--init"], env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        yield
    finally:
        subprocess.run(["wineserver", "-k"], env=env)
        xvfb.kill()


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


def settle(pids, since):
    """Seconds from `since` until the pids used no CPU for 0.5 s."""
    busy = lambda: sum(cpu_seconds(p) for p in pids)
    quiet_from, cpu_at_quiet = time.monotonic(), busy()
    while time.monotonic() - since < 600:
        time.sleep(0.02)
        cpu = busy()
        if cpu - cpu_at_quiet > 0.01:
            quiet_from, cpu_at_quiet = time.monotonic(), cpu
        elif time.monotonic() - quiet_from >= 0.5:
            break
    return quiet_from - since


def find_window(env, title, since, timeout=120):
    """Waits for a window named exactly `title`; its ids."""
    window = []
    while not window and time.monotonic() - since < timeout:
        window = subprocess.run(["xdotool", "search", "--name", f"^{title}$"],
                                env=env, capture_output=True,
                                text=True).stdout.split()
        time.sleep(0.02)
    return window
