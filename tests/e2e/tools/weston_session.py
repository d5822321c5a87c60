"""A Wayland session for end-to-end tests: Debian's weston on its headless
backend with XWayland, in a private runtime directory, and a teardown that
always runs.

Headless weston has no seat, so no pointer can be moved on it (XWayland
crashes when asked to warp one): a press is sent to a window as an X event.
"""

import ctypes
import os
import re
import shutil
import struct
import subprocess
import tempfile
import time

from processes import StartOrClose, die_with_parent, stop_process

DEADLINE = 20.0
POLL = 0.05
_BUTTON_PRESS, _BUTTON_RELEASE, _CLIENT_MESSAGE = 4, 5, 33


def available():
    """Why a Wayland session cannot be started here, or None when it can."""
    for program in ("weston", "Xwayland", "xwd", "xdotool"):
        if not shutil.which(program):
            return f"{program} is not installed (Debian packages weston, xwayland, x11-apps, xdotool)"
    return None


class WestonSession(StartOrClose):
    """Context manager: weston with XWayland. `env` is what a program needs to
    run in the session (WAYLAND_DISPLAY, DISPLAY, XDG_SESSION_TYPE, its own
    HOME and XDG_RUNTIME_DIR), with nothing of the caller's desktop."""

    def __init__(self, width=1024, height=768):
        self.size = (width, height)
        self.directory = None
        self.process = None
        self.env = None
        self.display = None

    def _start(self):
        self.directory = tempfile.mkdtemp(prefix="zelquor-weston-")
        runtime = os.path.join(self.directory, "run")
        os.makedirs(runtime, mode=0o700)
        config = os.path.join(self.directory, ".config")
        os.makedirs(config)
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("QT_", "XDG_", "WAYLAND_", "DBUS_SESSION")) and k != "DISPLAY"}
        env.update(HOME=self.directory, XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=config, LC_ALL="C.UTF-8")
        socket = f"wayland-zelquor-{os.getpid()}"
        log = os.path.join(self.directory, "weston.log")
        width, height = self.size
        self.process = subprocess.Popen(
            ["weston", "--backend=headless-backend.so", f"--socket={socket}", "--xwayland", "--idle-time=0",
             f"--width={width}", f"--height={height}", f"--log={log}"],
            env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=die_with_parent)
        end = time.monotonic() + DEADLINE
        while True:
            text = open(log, encoding="utf-8", errors="replace").read() if os.path.exists(log) else ""
            found = re.search(r"xserver listening on display (:\d+)", text)
            if found:
                break
            if self.process.poll() is not None or time.monotonic() > end:
                raise AssertionError(f"weston did not start XWayland; its log ends: {text[-800:]}")
            time.sleep(POLL)
        self.display = found.group(1)
        self.env = dict(env, WAYLAND_DISPLAY=socket, DISPLAY=self.display, XDG_SESSION_TYPE="wayland")

    def close(self):
        if self.process:
            stop_process(self.process)
        self.process = None
        if self.directory:
            shutil.rmtree(self.directory, ignore_errors=True)
            self.directory = None

    # -- talking to XWayland -------------------------------------------------

    def run(self, argv, check=True):
        result = subprocess.run(argv, env=self.env, capture_output=True, timeout=DEADLINE)
        if check and result.returncode != 0:
            raise AssertionError(f"{argv[0]} failed ({result.returncode}): {result.stderr.decode().strip()}")
        return result.stdout

    def xdotool(self, *args, check=True):
        return self.run(["xdotool", *map(str, args)], check=check).decode(errors="replace")

    def origin(self, window):
        """Where a window's top-left corner is on the screen."""
        info = self.run(["xwininfo", "-id", str(window)]).decode()
        return tuple(int(re.search(rf"Absolute upper-left {axis}:\s+(-?\d+)", info).group(1)) for axis in "XY")

    def click(self, window, x, y, button=1):
        """A press and a release at (x, y) of a window, sent to the program that made it."""
        self._send_buttons(window, x, y, button, (_BUTTON_PRESS, _BUTTON_RELEASE))

    def press(self, window, x, y, button=1):
        """A press alone: the button stays down until release()."""
        self._send_buttons(window, x, y, button, (_BUTTON_PRESS,))

    def release(self, window, x, y, button=1):
        self._send_buttons(window, x, y, button, (_BUTTON_RELEASE,))

    def _send_buttons(self, window, x, y, button, kinds):
        left, top = self.origin(window)
        # Times as a real pointer gives them (a program takes two presses at one time for a double click).
        now = int(time.monotonic() * 1000) & 0xFFFFFFFF
        events = []
        for step, kind in enumerate(kinds):
            # A release's state holds the button that it lets go.
            state, at = (0x100 << (button - 1) if kind == _BUTTON_RELEASE else 0), now + step
            # type, button, sequence, time, root, event, child, root x/y, event x/y, state, same screen
            events.append(struct.pack("=BBHIIIIhhhhHBx", kind, button, 0, at, 0, window, 0, left + x, top + y, x, y,
                                      state, 1))
        self._send(window, lambda intern: events)

    def ask_to_close(self, window):
        """What a window manager's close button sends: WM_DELETE_WINDOW (headless weston draws no frames to click)."""
        def message(intern):
            # type, format, sequence, window, message type, five 32-bit values
            return [struct.pack("=BBHII5I", _CLIENT_MESSAGE, 32, 0, window, intern(b"WM_PROTOCOLS"),
                                intern(b"WM_DELETE_WINDOW"), 0, 0, 0, 0)]
        self._send(window, message)

    def _send(self, window, make_events):
        """Sends events to the program that made a window; make_events(intern) gives them, where
        intern names an atom."""
        xcb = ctypes.CDLL("libxcb.so.1")
        xcb.xcb_connect.restype = ctypes.c_void_p
        xcb.xcb_connect.argtypes = [ctypes.c_char_p, ctypes.c_void_p]
        xcb.xcb_connection_has_error.argtypes = [ctypes.c_void_p]
        xcb.xcb_send_event.argtypes = [ctypes.c_void_p, ctypes.c_uint8, ctypes.c_uint32, ctypes.c_uint32,
                                       ctypes.c_char_p]
        # Requests answer cookies: one sequence number each.
        xcb.xcb_intern_atom.argtypes = [ctypes.c_void_p, ctypes.c_uint8, ctypes.c_uint16, ctypes.c_char_p]
        xcb.xcb_intern_atom.restype = ctypes.c_uint
        xcb.xcb_intern_atom_reply.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_void_p]
        xcb.xcb_intern_atom_reply.restype = ctypes.c_void_p
        xcb.xcb_get_input_focus.argtypes = [ctypes.c_void_p]
        xcb.xcb_get_input_focus.restype = ctypes.c_uint
        xcb.xcb_get_input_focus_reply.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_void_p]
        xcb.xcb_get_input_focus_reply.restype = ctypes.c_void_p
        xcb.xcb_disconnect.argtypes = [ctypes.c_void_p]
        libc = ctypes.CDLL("libc.so.6")
        libc.free.argtypes = [ctypes.c_void_p]

        def answered(reply):
            if not reply:
                raise AssertionError(f"XWayland at {self.display} did not answer")
            return reply

        def intern(name):
            reply = answered(xcb.xcb_intern_atom_reply(connection, xcb.xcb_intern_atom(connection, 0, len(name), name),
                                                       None))
            atom = struct.unpack_from("=I", ctypes.string_at(reply, 12), 8)[0]
            libc.free(reply)
            return atom

        connection = xcb.xcb_connect(self.display.encode(), None)
        try:
            if xcb.xcb_connection_has_error(connection):
                raise AssertionError(f"cannot connect to XWayland at {self.display}")
            for event in make_events(intern):
                # An empty event mask sends it to the program that made the window.
                xcb.xcb_send_event(connection, 0, window, 0, event)
            # A round trip before hanging up: XWayland drops the requests of a client that hangs up
            # before it has read them (about one sent press in three, measured), so the sent events
            # must be delivered by the time the reply comes.
            libc.free(answered(xcb.xcb_get_input_focus_reply(connection, xcb.xcb_get_input_focus(connection), None)))
        finally:
            xcb.xcb_disconnect(connection)
