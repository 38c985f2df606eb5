#!/usr/bin/env python3
"""flashlink as a screen reader meets it, on its simulated GV-2 with an
image named on the command line: every key is found by name and role in
the AT-SPI tree; the "Update S/W" tab is chosen, Enable and Start are
pressed through their actions, and the byte count says "Finished".

Exits 77 (a skip) with the reason when Xvfb, dbus-run-session, the
accessibility bus or pyatspi is missing.

usage: journey.py FLASHLINK
"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "testsupport", "atspi"))
import atspisession as at  # noqa: E402

# At the line rate a few seconds; large enough to see the count run.
IMAGESIZE = 4096
BUTTONS = ("Enable", "File", "Start", "Reset", "Close", "Refresh", "View Comms", "Read Version")


def inner(program):
    import pyatspi

    with tempfile.TemporaryDirectory() as home:
        open(os.path.join(home, "burnix.ini"), "w").close()
        image = os.path.join(home, "firmware.bin")
        with open(image, "wb") as f:
            f.write(bytes((i * 7 + 3) % 256 for i in range(IMAGESIZE)))
        with at.started([program, "--simulate", "gv2", "--config-dir", home, image]) as app:
            root = at.application("flashlink", app)
            window = at.wait("main window", lambda: at.find(root, pyatspi.ROLE_FRAME, "flashlink", showing=True), app)

            def shown(role, name):
                return lambda: at.find(window, role, name, showing=True)

            # The update's keys are on their own tab, chosen as a reader would.
            tab = at.wait("page tab named Update S/W", shown(pyatspi.ROLE_PAGE_TAB, "Update S/W"), app)
            at.press(tab)
            enable = at.wait("push button named Enable", shown(pyatspi.ROLE_PUSH_BUTTON, "Enable"), app)

            keys = at.keys(window)
            for role, name in keys:
                print("%s: %s" % (role, name))
            missing = [n for n in BUTTONS if ("push button", n) not in keys]
            if not any(k in keys for k in (("push button", "No Coms"), ("push button", "Good Coms"))):
                missing.append("No Coms/Good Coms")
            if ("check box", "Gv-1") not in keys:
                missing.append("Gv-1 (check box)")
            if missing:
                at.fail("keys missing: " + ", ".join(missing))

            # The image named on the command line is chosen and described.
            summary = at.wait("the image's line", lambda: next(
                (n for n in at.walk(window) if n.getRole() == pyatspi.ROLE_LABEL and
                 n.name.startswith("%d bytes, SHA-256" % IMAGESIZE)), None), app)
            print("chosen: %s" % summary.name)

            count = at.wait("the byte count", lambda: next(
                (n for n in at.walk(window) if n.getRole() == pyatspi.ROLE_LABEL and n.description == "Byte Count"),
                None), app)
            at.press(enable)
            start = at.wait("push button named Start", shown(pyatspi.ROLE_PUSH_BUTTON, "Start"))
            at.wait("Start enabled after Enable", lambda: at.enabled(start), app)
            at.press(start)
            at.wait("the byte count saying Finished", lambda: count.name == "Finished", app)
            print("Enable and Start pressed through AT-SPI: the byte count says %r" % count.name)
            return 0


if __name__ == "__main__":
    at.run(__file__, inner, __doc__)
