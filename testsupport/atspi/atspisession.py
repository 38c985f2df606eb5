"""A program as a screen reader meets it: started under a private X server
(Xvfb) and a private session bus (dbus-run-session) with Qt's accessibility
on, and its AT-SPI tree walked, read and pressed.

A test script calls run(inner): run as `SCRIPT PROGRAM` it starts the
server and the bus and runs itself again inside them as
`SCRIPT --inner PROGRAM`, where inner(PROGRAM) does the test and returns
its status. Exits 77 (a skip) with the reason when Xvfb, dbus-run-session,
the accessibility bus or pyatspi is missing.
"""
import os
import shutil
import socket
import subprocess
import sys
import time

SKIP = 77
DEADLINE = 60  # seconds; generous, an exchange itself takes a few


def skip(reason):
    print("SKIP: " + reason)
    sys.exit(SKIP)


def fail(reason):
    print("FAIL: " + reason)
    sys.exit(1)


def wait(what, probe, program=None):
    """probe's first true answer, or a failure after the deadline; a
    program that ends meanwhile fails at once."""
    end = time.monotonic() + DEADLINE
    while time.monotonic() < end:
        if program is not None and program.poll() is not None:
            fail("%s ended (status %d) while waiting for %s" %
                 (os.path.basename(program.args[0]), program.returncode, what))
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


def find(root, role, name, showing=False):
    """The first accessible under root with this role and name (any name
    when None), only one on the screen when showing; or None."""
    import pyatspi

    for n in walk(root):
        try:
            if n.getRole() != role or (name is not None and n.name != name):
                continue
            if showing and not n.getState().contains(pyatspi.STATE_SHOWING):
                continue
            return n
        except Exception:
            continue
    return None


def application(name, program):
    """The application called name on the accessibility bus, once it is there."""
    import pyatspi

    desktop = pyatspi.Registry.getDesktop(0)

    def probe():
        for i in range(desktop.childCount):
            a = desktop.getChildAtIndex(i)
            if a is not None and a.name == name:
                return a
        return None

    return wait(name + " on the accessibility bus", probe, program)


def keys(root):
    """(role name, name) of every push button and check box under root."""
    import pyatspi

    return [(n.getRoleName(), n.name) for n in walk(root)
            if n.getRole() in (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX)]


def actions(node):
    """The names of node's actions, in lower case."""
    a = node.queryAction()
    return [a.getName(i).lower() for i in range(a.nActions)]


def press(node, action="press", asks=False):
    """Does node's action of that name, as a screen reader's command would.

    asks: the press opens a modal question. Qt answers the call only once
    the question is closed, so the call times out; the press has happened
    all the same, and the question is found in the tree."""
    a = node.queryAction()
    names = [a.getName(i).lower() for i in range(a.nActions)]
    if action not in names:
        fail("%s offers no %s action (only %s)" % (node.name, action, ", ".join(names) or "none"))
    try:
        a.doAction(names.index(action))
    except Exception as e:
        if not asks or "did not receive a reply" not in str(e).lower():
            raise


def text(node):
    """What a field holds, through its Text interface."""
    t = node.queryText()
    return t.getText(0, t.characterCount)


def enabled(node):
    """Whether node takes input (not greyed out)."""
    import pyatspi

    return node.getState().contains(pyatspi.STATE_SENSITIVE)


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


def outer(script, program):
    """Starts the X server and the session bus around a second run of script."""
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
        # The keys are found by their English names.
        env["LC_ALL"] = "C.UTF-8"
        env.pop("LANGUAGE", None)
        run = subprocess.run(["dbus-run-session", "--", sys.executable, os.path.abspath(script), "--inner", program],
                             env=env, timeout=DEADLINE * 4)
        return run.returncode
    finally:
        xvfb.terminate()
        xvfb.wait()


def started(command):
    """The program run as command, ended again when the block ends."""

    class running:
        def __enter__(self):
            self.process = subprocess.Popen(command)
            return self.process

        def __exit__(self, *exc):
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
            return False

    return running()


def run(script, inner, doc):
    """The script's main: outer run, inner run, or its usage."""
    if len(sys.argv) == 3 and sys.argv[1] == "--inner":
        sys.exit(inner(sys.argv[2]))
    if len(sys.argv) != 2:
        print(doc)
        sys.exit(2)
    sys.exit(outer(script, sys.argv[1]))
