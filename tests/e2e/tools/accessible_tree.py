"""Prints, as JSON, the accessible tree of the program with the given process
id as a screen reader reads it over AT-SPI. Waits until the program has shown
its controls. Runs under a Python that has Debian's python3-pyatspi.

    accessible_tree.py <pid> <seconds to wait>
"""

import json
import sys
import time

import pyatspi


def node(accessible):
    states = accessible.getState()
    entry = {
        "role": accessible.getRoleName(),
        "name": accessible.name or "",
        "description": accessible.description or "",
        "focusable": states.contains(pyatspi.STATE_FOCUSABLE),
        "showing": states.contains(pyatspi.STATE_SHOWING),
    }
    try:
        extents = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        entry["extents"] = [extents.x, extents.y, extents.width, extents.height]
    except NotImplementedError:
        pass
    try:
        entry["text"] = accessible.queryText().getText(0, -1)
    except NotImplementedError:
        pass
    return entry


def walk(accessible, into):
    into.append(node(accessible))
    for child in accessible:
        if child is not None:
            walk(child, into)
    return into


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def main():
    pid, deadline = int(sys.argv[1]), time.monotonic() + float(sys.argv[2])
    while True:
        app = application(pid)
        nodes = walk(app, []) if app is not None else []
        # The window's controls are there once one of them can take the focus.
        if any(n["focusable"] for n in nodes) or time.monotonic() > deadline:
            break
        time.sleep(0.1)
    json.dump(nodes, sys.stdout)


if __name__ == "__main__":
    main()
