#!/usr/bin/env python3
"""stemdesk as a screen reader meets it: on its simulated GV-2, the Read key
is found by name and role in the AT-SPI tree, pressed through its action,
and the stem table fills.

Runs stemdesk under a private X server (Xvfb) and a private session bus
(dbus-run-session). Exits 77 (a skip) with the reason when one of them, the
accessibility bus or pyatspi is missing.

usage: readkey.py STEMDESK
"""
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

SKIP = 77
DEADLINE = 60  # seconds; generous, the read itself takes a few


def skip(reason):
    print("SKIP: " + reason)
    sys.exit(SKIP)


def fail(reason):
    print("FAIL: " + reason)
    sys.exit(1)


def wait(what, probe, program=None):
    end = time.monotonic() + DEADLINE
    while time.monotonic() < end:
        if program is not None and program.poll() is not None:
            fail("stemdesk ended (status %d) while waiting for %s" % (program.returncode, what))
        found = probe()
        if found:
            return found
        time.sleep(0.2)
    fail("no " + what + " within %d s" % DEADLINE)


def walk(node, depth=0):
    """Every accessible under node, depth first."""
    if node is None or depth > 40:
        return
    yield node
    try:
        count = node.childCount
    except Exception:
        return
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        yield from walk(child, depth + 1)


def answers(path):
    """Something takes connections at the socket path ("@..." abstract)."""
    probe = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        probe.connect("\0" + path[1:] if path.startswith("@") else path)
        return True
    except OSError:
        return False
    finally:
        probe.close()


def startx():
    """An Xvfb of our own that takes connections, and its display number.

    X clients try the abstract socket first, which another server may hold
    that our /tmp does not show (a second container on the machine): a
    display is free only when neither its lock file nor either socket is
    taken."""
    first = 100 + os.getpid() % 400
    for number in range(first, first + 40):
        display = str(number)
        sockets = ("@/tmp/.X11-unix/X" + display, "/tmp/.X11-unix/X" + display)
        if os.path.exists("/tmp/.X%s-lock" % display) or any(answers(p) for p in sockets):
            continue
        xvfb = subprocess.Popen(["Xvfb", ":" + display, "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset"],
                                stderr=subprocess.DEVNULL)
        end = time.monotonic() + 10
        while xvfb.poll() is None and time.monotonic() < end:
            if all(answers(p) for p in sockets):
                return xvfb, display
            time.sleep(0.1)
        xvfb.terminate()
        xvfb.wait()
    skip("Xvfb did not start")


def outer(program):
    """Starts the X server and the session bus around a second run."""
    for tool in ("Xvfb", "dbus-run-session"):
        if not shutil.which(tool):
            skip(tool + " is not installed (packages xvfb, dbus)")
    if not os.path.exists("/usr/share/dbus-1/services/org.a11y.Bus.service"):
        skip("no accessibility bus to start (package at-spi2-core)")
    if subprocess.run([sys.executable, "-c", "import pyatspi"], capture_output=True).returncode != 0:
        skip("pyatspi is not importable by " + sys.executable + " (package python3-pyatspi)")
    xvfb, display = startx()
    try:
        env = dict(os.environ, DISPLAY=":" + display, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        env.pop("WAYLAND_DISPLAY", None)
        run = subprocess.run(["dbus-run-session", "--", sys.executable, os.path.abspath(__file__), "--inner", program],
                             env=env, timeout=DEADLINE * 4)
        return run.returncode
    finally:
        xvfb.terminate()
        xvfb.wait()


def inner(program):
    import pyatspi

    with tempfile.TemporaryDirectory() as config:
        # An empty settings file: no box about a missing one stands in the way.
        open(os.path.join(config, "gv-2.ini"), "w").close()
        app = subprocess.Popen([program, "--simulate", "gv2", "--config-dir", config])
        try:
            desktop = pyatspi.Registry.getDesktop(0)

            def application():
                for i in range(desktop.childCount):
                    a = desktop.getChildAtIndex(i)
                    if a is not None and a.name == "stemdesk":
                        return a
                return None

            found = wait("stemdesk on the accessibility bus", application, app)

            def named(role, name):
                return lambda: next((n for n in walk(found) if n.getRole() == role and n.name == name), None)

            read = wait("push button named Read", named(pyatspi.ROLE_PUSH_BUTTON, "Read"), app)
            table = wait("table named Stem table", named(pyatspi.ROLE_TABLE, "Stem table"))
            keys = [(n.getRoleName(), n.name) for n in walk(found)
                    if n.getRole() in (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX)]
            for role, name in keys:
                print("%s: %s" % (role, name))
            for role, name in (("check box", "Mono"), ("check box", "Obj"), ("push button", "Connect")):
                if (role, name) not in keys:
                    fail("no %s named %s among the keys" % (role, name))

            rows = table.queryTable().nRows
            action = read.queryAction()
            press = [i for i in range(action.nActions) if action.getName(i).lower() == "press"]
            if not press:
                fail("Read offers no press action")
            action.doAction(press[0])
            filled = wait("row in the stem table after Read", lambda: table.queryTable().nRows > rows)
            print("Read pressed through AT-SPI: the table holds %d rows" % table.queryTable().nRows)
            return 0 if filled else 1
        finally:
            app.terminate()
            try:
                app.wait(timeout=10)
            except subprocess.TimeoutExpired:
                app.kill()


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--inner":
        sys.exit(inner(sys.argv[2]))
    if len(sys.argv) != 2:
        print(__doc__)
        sys.exit(2)
    sys.exit(outer(sys.argv[1]))


if __name__ == "__main__":
    main()
