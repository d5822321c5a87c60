"""The desktop's accessibility bus (Debian's at-spi2-core) on a private
session bus and X display, switched on as a screen reader switches it on, and
the accessible tree of a program read through it.

    with XSession() as x, SessionBus() as bus, AccessibilityBus(x, bus) as a11y:
        app = x.spawn([program], env=bus.env)
        nodes = a11y.tree(app.pid)
"""

import json
import os
import subprocess

from processes import StartOrClose, die_with_parent, stop_process
from xsession import DEADLINE, wait_for

LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
TREE_READER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "accessible_tree.py")


def python_with_pyatspi():
    """Debian's pyatspi lives in the system's Python, which may not be the one
    running the tests."""
    for candidate in ("python3", "/usr/bin/python3"):
        if subprocess.run([candidate, "-c", "import pyatspi"], capture_output=True).returncode == 0:
            return candidate
    raise RuntimeError("no python3 with the pyatspi module (Debian package python3-pyatspi)")


class AccessibilityBus(StartOrClose):
    def __init__(self, x_session, session_bus):
        # The launcher keeps its settings in memory: nothing of the desktop the
        # tests run on is read or changed.
        self.env = {**x_session.env, **session_bus.env, "GSETTINGS_BACKEND": "memory"}
        self.launcher = None

    def _start(self):
        if not os.access(LAUNCHER, os.X_OK):
            raise RuntimeError(f"{LAUNCHER} is missing (Debian package at-spi2-core)")
        # The launcher starts the accessibility bus's own dbus-daemon and stops
        # it when it ends.
        self.launcher = subprocess.Popen([LAUNCHER], env=self.env, stdin=subprocess.DEVNULL,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                         preexec_fn=die_with_parent)
        wait_for("the accessibility bus to be on the session bus", self._launched)
        self._bus_call("org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status",
                       "string:ScreenReaderEnabled", "variant:boolean:true")

    def close(self):
        if self.launcher is not None:
            stop_process(self.launcher)
            self.launcher = None

    def _launched(self):
        reply = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                                "string:org.a11y.Bus"],
                               env=self.env, capture_output=True, text=True, timeout=DEADLINE)
        return "boolean true" in reply.stdout

    def _bus_call(self, method, *args):
        subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                        method, *args],
                       env=self.env, capture_output=True, check=True, timeout=DEADLINE)

    def tree(self, pid):
        """Every accessible object of the program, in document order: role,
        name, description, focusable, showing, extents on screen, text."""
        result = subprocess.run([python_with_pyatspi(), TREE_READER, str(pid), str(DEADLINE)],
                                env=self.env, capture_output=True, text=True, timeout=DEADLINE + 30)
        if result.returncode != 0:
            raise AssertionError(f"reading the accessible tree failed: {result.stderr.strip()}")
        nodes = json.loads(result.stdout)
        if not nodes:
            raise AssertionError(f"no program with process id {pid} on the accessibility bus")
        return nodes
