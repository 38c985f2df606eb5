#!/usr/bin/env python3
"""stemdesk as a screen reader meets it, on its simulated GV-2: every key is
found by name and role in the AT-SPI tree; Read is pressed through its
action and the stem table fills; a row is chosen through the table, its
stem name set through the text field's EditableText interface, Update and
Write pressed (the question about what a read cannot learn answered in its
own box, then the one that says what the write changes), and the status bar
says what was written.

Exits 77 (a skip) with the reason when Xvfb, dbus-run-session, the
accessibility bus or pyatspi is missing.

usage: journey.py STEMDESK
"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "testsupport", "atspi"))
import atspisession as at  # noqa: E402

CHECKBOXES = ("Mono", "Stereo", "5.1", "7.1", "9.1", "Obj", "O/P 2", "show all")
BUTTONS = ("Connect", "Write", "Read", "Abort", "Add", "Update", "Delete", "Remove", "+", "-",
           "All", "Selected", "Save", "Load", "Test", "view comms")
NEWNAME = "Vox"


def inner(program):
    import pyatspi

    with tempfile.TemporaryDirectory() as home:
        # An empty settings file: no box about a missing one stands in the way.
        open(os.path.join(home, "gv-2.ini"), "w").close()
        # The backup taken before the write goes to the test's folder.
        os.environ["XDG_DATA_HOME"] = home
        with at.started([program, "--simulate", "gv2", "--config-dir", home]) as app:
            root = at.application("stemdesk", app)
            window = at.wait("main window", lambda: at.find(root, pyatspi.ROLE_FRAME, None, showing=True), app)

            def shown(role, name):
                return lambda: at.find(window, role, name, showing=True)

            read = at.wait("push button named Read", shown(pyatspi.ROLE_PUSH_BUTTON, "Read"), app)
            keys = at.keys(window)
            for role, name in keys:
                print("%s: %s" % (role, name))
            missing = [("check box", n) for n in CHECKBOXES if ("check box", n) not in keys]
            missing += [("push button", n) for n in BUTTONS if ("push button", n) not in keys]
            if missing:
                at.fail("keys missing: " + ", ".join("%s named %s" % m for m in missing))

            table = at.wait("table named Stem table", shown(pyatspi.ROLE_TABLE, "Stem table"))
            status = at.wait("status bar", shown(pyatspi.ROLE_STATUS_BAR, None))
            grid = table.queryTable()
            namecolumn = next((c for c in range(grid.nColumns) if grid.getColumnDescription(c) == "Name"), None)
            if namecolumn is None:
                at.fail("the table names no column Name: " +
                        ", ".join(grid.getColumnDescription(c) for c in range(grid.nColumns)))

            def cell(row):
                return grid.getAccessibleAt(row, namecolumn).name

            at.press(read)
            at.wait("status bar saying Read", lambda: status.name.startswith("Read "), app)
            rows = grid.nRows
            if rows < 2:
                at.fail("Read gave %d rows" % rows)
            print("Read pressed through AT-SPI: %d rows; the status bar says %r" % (rows, status.name))

            # The second row, chosen through the table, comes into the editor.
            old = cell(1)
            if not grid.addRowSelection(1):
                at.fail("the table refused to select row 1")
            field = at.wait("text field named Stem name", shown(pyatspi.ROLE_TEXT, "Stem name"))
            at.wait("row 1 (%s) in the editor" % old, lambda: at.text(field).startswith(old + ","), app)
            field.queryEditableText().setTextContents(NEWNAME + ", lead vocal")

            update = at.wait("push button named Update", shown(pyatspi.ROLE_PUSH_BUTTON, "Update"))
            at.press(update)
            at.wait("row 1 named %s after Update" % NEWNAME, lambda: cell(1) == NEWNAME, app)

            # A read cannot learn the GV-1 links: Write asks first, in a box
            # of its own with a Write of its own.
            at.press(at.find(window, pyatspi.ROLE_PUSH_BUTTON, "Write", showing=True), asks=True)

            def question():
                for role in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG):
                    box = at.find(root, role, None, showing=True)
                    if box is not None:
                        return box
                return None

            box = at.wait("the question before the write", question, app)
            said = [n.name for n in at.walk(box) if n.getRole() == pyatspi.ROLE_LABEL and n.name]
            print("asked: %s" % " / ".join(said))
            at.press(at.wait("Write in the question", lambda: at.find(box, pyatspi.ROLE_PUSH_BUTTON, "Write")),
                     asks=True)

            # The backup read tells what the write changes, and the write
            # asks with it before anything goes out.
            def preview():
                # The first question may still be going away: a box that
                # vanishes while it is read is no answer yet.
                try:
                    box = question()
                    if box is None:
                        return None
                    labels = [n.name for n in at.walk(box) if n.getRole() == pyatspi.ROLE_LABEL and n.name]
                except Exception:
                    return None
                return box if any(l.startswith("Write these changes") for l in labels) else None

            box = at.wait("the question with what the write changes", preview, app)
            said = [n.name for n in at.walk(box) if n.getRole() == pyatspi.ROLE_LABEL and n.name]
            print("asked: %s" % " / ".join(said))
            at.press(at.wait("Write in the second question", lambda: at.find(box, pyatspi.ROLE_PUSH_BUTTON, "Write")))

            # The write is read back and compared; the line says both.
            at.wait("status bar saying Wrote … verified",
                    lambda: status.name.startswith("Wrote ") and "verified" in status.name, app)
            print("Write pressed through AT-SPI: the status bar says %r" % status.name)
            if cell(1) != NEWNAME:
                at.fail("row 1 is %r after the write" % cell(1))
            return 0


if __name__ == "__main__":
    at.run(__file__, inner, __doc__)
