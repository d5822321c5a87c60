"""A private X session for driving real programs: its own Xvfb and openbox,
a throw-away HOME and XDG_CONFIG_HOME, and a teardown that always runs.

Every wait is a short poll against a deadline, so a loaded machine only
makes a test slower, never wrong.
"""

import ctypes
import os
import select
import shutil
import signal
import subprocess
import tempfile
import time

DEADLINE = 20.0
POLL = 0.02

_PR_SET_PDEATHSIG = 1


def _die_with_parent():
    # If the test process is killed outright (ctest timeout), the X server and
    # everything on it go with it instead of lingering.
    try:
        ctypes.CDLL("libc.so.6", use_errno=True).prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)
    except OSError:
        pass


class Timeout(AssertionError):
    pass


def wait_for(what, probe, deadline=DEADLINE, interval=POLL):
    """Calls probe until it returns something truthy; fails after the deadline
    with the last value seen, so the failure says what the screen looked like."""
    end = time.monotonic() + deadline
    last = None
    while True:
        last = probe()
        if last:
            return last
        if time.monotonic() > end:
            raise Timeout(f"timed out after {deadline:.0f} s waiting for {what}; last seen: {last!r}")
        time.sleep(interval)


class XSession:
    """Context manager: Xvfb on a free display, openbox on it, and a clean
    environment for the programs started with spawn()."""

    def __init__(self, width=1280, height=1024, window_manager=True):
        self.size = (width, height)
        self.window_manager = window_manager
        self.processes = []
        self.home = None
        self.env = None
        self.display = None

    # -- lifecycle ---------------------------------------------------------

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def _start(self):
        self.home = tempfile.mkdtemp(prefix="zelquor-e2e-")
        config = os.path.join(self.home, ".config")
        os.makedirs(config)
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("QT_", "XDG_", "WAYLAND_", "DBUS_SESSION"))}
        env.update(HOME=self.home, XDG_CONFIG_HOME=config,
                   XDG_RUNTIME_DIR=self._runtime_dir(), LC_ALL="C.UTF-8")
        env.pop("DISPLAY", None)
        self.env = env
        self.display = self._start_xvfb()
        self.env["DISPLAY"] = self.display
        if self.window_manager:
            self._start_openbox()

    def _runtime_dir(self):
        path = os.path.join(self.home, "run")
        os.makedirs(path, mode=0o700)
        return path

    def _start_xvfb(self):
        read_end, write_end = os.pipe()
        width, height = self.size
        try:
            xvfb = self._launch(["Xvfb", "-displayfd", str(write_end), "-noreset", "-nolisten", "tcp",
                                 "-screen", "0", f"{width}x{height}x24"],
                                pass_fds=(write_end,))
            os.close(write_end)
            write_end = None
            number = b""
            end = time.monotonic() + DEADLINE
            while not number.endswith(b"\n"):
                remaining = end - time.monotonic()
                if remaining <= 0 or xvfb.poll() is not None:
                    raise Timeout("Xvfb did not report its display")
                ready, _, _ = select.select([read_end], [], [], remaining)
                if ready:
                    chunk = os.read(read_end, 16)
                    if not chunk:
                        raise Timeout("Xvfb closed its display pipe")
                    number += chunk
            return ":" + number.decode().strip()
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)

    def _start_openbox(self):
        self._launch(["openbox", "--sm-disable"])
        # The window manager is up once it has claimed the root window.
        wait_for("openbox to manage the screen",
                 lambda: "window id #" in self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                                   check=False))

    def _launch(self, argv, **kwargs):
        process = subprocess.Popen(argv, env=self.env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   preexec_fn=_die_with_parent, **kwargs)
        self.processes.append(process)
        return process

    def spawn(self, argv, env=None, **kwargs):
        """Starts a program on this display; it is killed at teardown."""
        full_env = dict(self.env)
        full_env.update(env or {})
        process = subprocess.Popen(argv, env=full_env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                   preexec_fn=_die_with_parent, **kwargs)
        self.processes.append(process)
        return process

    def stop(self, process):
        if process.poll() is None:
            process.terminate()
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        for stream in (process.stdout, process.stderr):
            if stream:
                stream.close()

    def close(self):
        # Programs first, the X server last.
        for process in reversed(self.processes):
            try:
                self.stop(process)
            except OSError:
                pass
        self.processes.clear()
        if self.home:
            shutil.rmtree(self.home, ignore_errors=True)
            self.home = None

    # -- talking to the display ---------------------------------------------

    def run(self, argv, check=True, input=None):
        result = subprocess.run(argv, env=self.env, input=input, capture_output=True,
                                timeout=DEADLINE)
        if check and result.returncode != 0:
            raise AssertionError(f"{argv[0]} failed ({result.returncode}): {result.stderr.decode().strip()}")
        return result.stdout.decode(errors="replace")

    def xdotool(self, *args, check=True):
        return self.run(["xdotool", *map(str, args)], check=check)

    @property
    def config_home(self):
        return self.env["XDG_CONFIG_HOME"]
