# SPDX-License-Identifier: GPL-3.0-or-later
"""The window as a screen reader meets it: through AT-SPI, from outside.

Qt's own accessibility tests stop at QAccessible; this one reads what Qt's
AT-SPI bridge actually puts on the accessibility bus for the running
program, the way Orca does: roles, names, descriptions, a value set from
outside, a button pressed from outside.

Usage: atspi_names_test.py PID  (run by atspi_names_test.sh, which starts
the display, the buses and the program)
"""

import subprocess
import sys
import time

import pyatspi

APPEAR_SECONDS = 20
SETTLE_SECONDS = 10

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what)


def running(pid):
    try:
        with open("/proc/%d/stat" % pid) as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] not in "ZX"
    except OSError:
        return False


def find_application(pid):
    """Waits, bounded, for the program's window to be on the bus."""
    deadline = time.monotonic() + APPEAR_SECONDS
    while time.monotonic() < deadline and running(pid):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            try:
                if app is not None and app.get_process_id() == pid \
                        and app.childCount > 0:
                    return app
            except Exception:  # an application that left while we looked
                continue
        time.sleep(0.2)
    return None


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def one(nodes, role, name):
    found = [n for n in nodes if n.name == name]
    check(len(found) == 1,
          "one control named %r, found %d" % (name, len(found)))
    if not found:
        return None
    check(found[0].getRole() == role,
          "%r is a %s, not a %s" % (name, found[0].getRoleName(),
                                   pyatspi.Role(role)))
    return found[0]


def wait_for(condition, what):
    deadline = time.monotonic() + SETTLE_SECONDS
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.1)
    check(False, what)
    return False


def unnamed_controls(nodes):
    return [n.getRoleName() for n in nodes
            if not n.name and n.getRole() in (
                pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_PUSH_BUTTON,
                pyatspi.ROLE_TEXT, pyatspi.ROLE_CHECK_BOX,
                pyatspi.ROLE_RADIO_BUTTON)]


def xdotool(*args):
    """Real keys from the X server, to the window that has its focus."""
    return subprocess.run(["xdotool"] + list(args), check=False,
                          capture_output=True, text=True, timeout=20)


def focus_window(pid, title):
    """Gives the X focus to the program's window titled `title` (there is
    no window manager on this display to do it)."""
    found = xdotool("search", "--sync", "--onlyvisible", "--pid", str(pid),
                    "--name", "^%s$" % title)
    ids = found.stdout.split()
    check(bool(ids), "a window titled %r on the display" % title)
    if ids:
        xdotool("windowfocus", "--sync", ids[-1])
    return bool(ids)


def dialog(app, title):
    """Waits, bounded, for the program's dialog titled `title`."""
    found = []

    def shown():
        found[:] = [w for w in app if w is not None and w.name == title]
        return bool(found)
    wait_for(shown, "the dialog %r opens" % title)
    return found[0] if found else None


def gone(app, title):
    wait_for(lambda: not [w for w in app
                          if w is not None and w.name == title],
             "Escape closes the dialog %r" % title)


def check_dialogs(app, pid):
    """The dialogs the window's keys open, read as a screen reader reads
    them: every field and button named, the boxes and fields the user
    cannot tell apart by a label of their own named for themselves."""
    if not focus_window(pid, "Vantrel I2of5"):
        return
    xdotool("key", "--clearmodifiers", "ctrl+shift+r")
    verify = dialog(app, "Conferir leituras")
    if verify is not None:
        nodes = list(walk(verify))
        check(not unnamed_controls(nodes),
              "'Conferir leituras' names every control: unnamed %s"
              % unnamed_controls(nodes))
        one(nodes, pyatspi.ROLE_TEXT, "Leituras coladas")
        one(nodes, pyatspi.ROLE_TEXT, "Resultado da conferência")
        focus_window(pid, "Conferir leituras")
        xdotool("key", "Escape")
        gone(app, "Conferir leituras")

    title = "Exportar lista em etiquetas (PDF)"
    focus_window(pid, "Vantrel I2of5")
    xdotool("key", "--clearmodifiers", "ctrl+e")
    labels = dialog(app, title)
    if labels is None:
        return
    search = one(list(walk(labels)), pyatspi.ROLE_TEXT, "Procurar papel")
    if search is not None:
        # The custom sheet, found by typing, shows its eight fields.
        focus_window(pid, title)
        search.queryComponent().grabFocus()
        xdotool("type", "--delay", "20", "Folha personalizada")
        xdotool("key", "Return")
        halves = ("Colunas", "Linhas", "Margem esquerda (mm)",
                  "Margem direita (mm)", "Margem de cima (mm)",
                  "Margem de baixo (mm)", "Espaço entre colunas (mm)",
                  "Espaço entre linhas (mm)")
        wait_for(lambda: all(any(n.name == h for n in walk(labels))
                             for h in halves),
                 "the custom sheet's eight fields, each named")
    nodes = list(walk(labels))
    check(not unnamed_controls(nodes),
          "the label dialog names every control: unnamed %s"
          % unnamed_controls(nodes))
    focus_window(pid, title)
    xdotool("key", "Escape")
    gone(app, title)


def main():
    pid = int(sys.argv[1])
    app = find_application(pid)
    if app is None:
        print("FAIL: the program (pid %d) %s" % (
            pid, "did not appear on the accessibility bus within %d s"
            % APPEAR_SECONDS if running(pid) else "ended before its window "
            "appeared on the accessibility bus"))
        return 1

    windows = [w for w in app if w is not None and w.name == "Vantrel I2of5"]
    check(len(windows) == 1, "one window titled 'Vantrel I2of5'")
    if not windows:
        return 1
    window = windows[0]
    check(window.getRole() == pyatspi.ROLE_FRAME,
          "the window is a frame, not a %s" % window.getRoleName())

    nodes = list(walk(window))
    unnamed = [n.getRoleName() for n in nodes
               if not n.name and n.getRole() in (
                   pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_PUSH_BUTTON,
                   pyatspi.ROLE_TEXT)]
    check(not unnamed, "every field, list and button has a name: "
          "unnamed %s" % unnamed)

    first = one(nodes, pyatspi.ROLE_SPIN_BUTTON, "Primeiro número")
    last = one(nodes, pyatspi.ROLE_SPIN_BUTTON, "Último número")
    memo = one(nodes, pyatspi.ROLE_TEXT, "Lista da sequência")
    for field in ("primeiro número", "último número"):
        for step in ("Aumentar", "Diminuir"):
            one(nodes, pyatspi.ROLE_PUSH_BUTTON, step + " " + field)
    generate = one(nodes, pyatspi.ROLE_PUSH_BUTTON, "Gerar sequência")
    one(nodes, pyatspi.ROLE_PUSH_BUTTON, "Salvar como...")
    for control in (first, last, memo):
        if control is not None:
            check(control.description != "",
                  "%r has a description" % control.name)
    if None in (first, last, memo, generate):
        return 1

    # A value set from outside, as a reader's user would with the Value
    # interface, reaches the field and reads back as its text too.
    first.queryValue().currentValue = 42
    wait_for(lambda: first.queryValue().currentValue == 42,
             "the first field reads back 42 through Value, not %r"
             % first.queryValue().currentValue)
    text = first.queryText()
    check(text.getText(0, -1) == "42",
          "the first field's text is '42', not %r" % text.getText(0, -1))
    last.queryValue().currentValue = 44

    # "Gerar sequência" pressed from outside fills the list the reader reads.
    action = generate.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    check("Press" in names, "'Gerar sequência' can be pressed: %s" % names)
    if "Press" in names:
        action.doAction(names.index("Press"))
        memo_text = memo.queryText()
        # Each line is the number, 13 digits, and its check digit.
        wait_for(lambda: [line[:-1] for line in
                          memo_text.getText(0, -1).split()] ==
                 ["%013d" % n for n in (42, 43, 44)],
                 "the list reads the generated run 42..44, not %r"
                 % memo_text.getText(0, -1))

    check_dialogs(app, pid)

    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("AT-SPI: the window, its fields, list and buttons read as named, "
          "and so do the dialogs its keys open")
    return 0


if __name__ == "__main__":
    sys.exit(main())
