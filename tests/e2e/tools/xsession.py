"""A private X session for driving real programs: its own Xvfb and openbox,
a throw-away HOME and XDG_CONFIG_HOME, and a teardown that always runs.

Every wait is a short poll against a deadline, so a loaded machine only
makes a test slower, never wrong. When a test fails while a session is open,
the session prints what explains it: how each of its processes ended and what
it wrote, the X server's and the window manager's logs, and the windows that
existed (see report()).
"""

import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from processes import die_with_parent, stop_process

DEADLINE = 20.0
POLL = 0.02


class Timeout(AssertionError):
    pass


class ProcessEnded(AssertionError):
    """A process the wait depends on is gone: waiting longer cannot help."""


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

    # Sessions open in this test process, so that a failing test can have
    # each of them explain itself before it is torn down.
    open_sessions = []

    def __init__(self, width=1280, height=1024, window_manager=True):
        self.size = (width, height)
        self.window_manager = window_manager
        self.processes = []
        self.home = None
        self.logs = None
        self.env = None
        self.display = None
        self.xvfb = None
        self.openbox = None
        self.started = time.monotonic()
        self._ended = []  # (argv, pid, status, output) of processes already stopped
        self.timings = []

    # -- lifecycle ---------------------------------------------------------

    def __enter__(self):
        XSession.open_sessions.append(self)
        try:
            self._start()
        except BaseException:
            self.close(report=True)
            raise
        return self

    def __exit__(self, exc_type, *exc):
        self.close(report=exc_type is not None and not issubclass(exc_type, unittest.SkipTest))
        return False

    def _start(self):
        self.home = tempfile.mkdtemp(prefix="zelquor-e2e-")
        self.logs = os.path.join(self.home, "logs")
        os.makedirs(self.logs)
        config = os.path.join(self.home, ".config")
        os.makedirs(config)
        # Nothing of the caller's Wine either: with WINEPREFIX the program would store in the
        # caller's own prefix. A test that wants a prefix makes one and names it.
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("QT_", "XDG_", "WAYLAND_", "DBUS_SESSION", "WINE"))}
        env.update(HOME=self.home, XDG_CONFIG_HOME=config,
                   XDG_RUNTIME_DIR=self._runtime_dir(), LC_ALL="C.UTF-8",
                   # No session bus unless a test brings its own: without an
                   # address, libdbus would "autolaunch" a bus daemon through
                   # dbus-launch for every program that asks, which outlives it.
                   DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(self.home, "no-session-bus"))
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
                                log="xvfb", pass_fds=(write_end,))
            self.xvfb = xvfb
            os.close(write_end)
            write_end = None
            number = b""
            end = time.monotonic() + DEADLINE
            while not number.endswith(b"\n"):
                remaining = end - time.monotonic()
                if xvfb.poll() is not None:
                    raise ProcessEnded(f"Xvfb ended with status {xvfb.returncode} before reporting its display")
                if remaining <= 0:
                    raise Timeout(f"Xvfb did not report its display within {DEADLINE:.0f} s")
                ready, _, _ = select.select([read_end], [], [], remaining)
                if ready:
                    chunk = os.read(read_end, 16)
                    if not chunk:
                        raise Timeout("Xvfb closed its display pipe")
                    number += chunk
            display = ":" + number.decode().strip()
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)
        # The server reports its display once it listens; make sure it answers
        # a client on it before anything else starts.
        probe_env = dict(self.env, DISPLAY=display)
        wait_for(f"the X server on {display} to answer",
                 lambda: self._alive(xvfb, "Xvfb")
                 and subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=probe_env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                    timeout=DEADLINE).returncode == 0)
        self.mark("X server answering")
        return display

    def _start_openbox(self):
        self.openbox = self._launch(["openbox", "--sm-disable"], log="openbox")
        # The window manager is up once it has claimed the root window.
        wait_for("openbox to manage the screen",
                 lambda: self._alive(self.openbox, "openbox")
                 and "window id #" in self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False))
        self.mark("window manager running")
        self._wait_until_managing()

    def _wait_until_managing(self):
        # Claiming the root window is not yet handling map requests: a window
        # mapped in between can stay unmapped for good (seen as a program's
        # window left a bare, unmapped child of the root). So show a window of
        # our own and wait until openbox has framed it.
        title = "zelquor-e2e-window-manager-probe"
        probe = self._launch(["xlogo", "-title", title, "-geometry", "16x16+0+0"], log="wm-probe")
        asked = {}

        def framed():
            self._alive(self.openbox, "openbox")
            self._alive(probe, "the window manager probe (xlogo)")
            for window in self.run(["xdotool", "search", "--name", f"^{title}$"], check=False).split():
                tree = self.run(["xwininfo", "-tree", "-id", window], check=False)
                parent = re.search(r"Parent window id: (0x[0-9a-f]+)", tree)
                root = re.search(r"Root window id: (0x[0-9a-f]+)", tree)
                if parent and root and parent.group(1) != root.group(1):
                    return True
                # Still a bare child of the root: ask again now and then.
                if time.monotonic() - asked.get(window, 0) > 1.0:
                    asked[window] = time.monotonic()
                    self.run(["xdotool", "windowmap", window], check=False)
            return False
        wait_for("openbox to frame a window", framed)
        self.mark("window manager framing windows")
        self.stop(probe)
        self.processes.remove(probe)
        wait_for("the probe window to go",
                 lambda: not self.run(["xdotool", "search", "--name", f"^{title}$"], check=False).split())

    def mark(self, event):
        """Notes when something the session waited for happened; the times
        go into the report and into one line on stderr at teardown."""
        self.timings.append((event, time.monotonic() - self.started))

    def _alive(self, process, name):
        if process.poll() is not None:
            raise ProcessEnded(f"{name} ended with status {process.returncode}")
        return True

    def check_running(self, process, what=None):
        """Fails at once, with the process's exit status, when it has ended;
        for use inside a wait_for probe."""
        return self._alive(process, what or os.path.basename(str(process.args[0])))

    def _launch(self, argv, log=None, **kwargs):
        log = log or os.path.basename(argv[0])
        # The session's own servers write to log files that report() shows.
        with open(os.path.join(self.logs, f"{log}.log"), "wb") as output:
            process = subprocess.Popen(argv, env=self.env, stdin=subprocess.DEVNULL,
                                       stdout=output, stderr=subprocess.STDOUT,
                                       preexec_fn=die_with_parent, **kwargs)
        process.log_name = log
        self.processes.append(process)
        return process

    def spawn(self, argv, env=None, **kwargs):
        """Starts a program on this display; it is killed at teardown."""
        full_env = dict(self.env)
        full_env.update(env or {})
        process = subprocess.Popen(argv, env=full_env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                   preexec_fn=die_with_parent, **kwargs)
        self.processes.append(process)
        return process

    def stop(self, process):
        status = process.poll()
        if not hasattr(process, "ended_by_itself"):
            process.ended_by_itself = status is not None
        stop_process(process)
        output = _drain(process)
        for stream in (process.stdout, process.stderr):
            if stream:
                stream.close()
        if not hasattr(process, "log_name"):
            how = (f"had ended with status {status}" if status is not None
                   else f"was running; stopped ({process.returncode})")
            self._ended.append((process.args, process.pid, how, output))

    def close(self, report=None):
        """Stops everything the session started. With report left out, the
        session reports when it closes while an exception is being handled
        (a class's setUpClass that failed and closes its session)."""
        if report is None:
            pending = sys.exc_info()[0]
            report = pending is not None and not issubclass(pending, unittest.SkipTest)
        windows = self._window_list() if report else ""
        states = self._process_states() if report else {}
        # Programs first, the X server last.
        for process in reversed(self.processes):
            try:
                self.stop(process)
            except OSError:
                pass
        if report:
            print(self.report(windows, states), file=sys.stderr, flush=True)
        elif self.display:
            print(f"X session {self.display}: {self._timeline()}", file=sys.stderr, flush=True)
        self.processes.clear()
        if self in XSession.open_sessions:
            XSession.open_sessions.remove(self)
        if self.home:
            shutil.rmtree(self.home, ignore_errors=True)
            self.home = None

    # -- explaining a failure ------------------------------------------------

    def _window_list(self):
        if not self.display or not self.xvfb or self.xvfb.poll() is not None:
            return "(no X server)"
        try:
            return self.run(["xwininfo", "-root", "-tree"], check=False)
        except (OSError, subprocess.SubprocessError) as error:
            return f"(xwininfo failed: {error})"

    def _timeline(self):
        events = [f"{event} at {at:.2f} s" for event, at in self.timings]
        events.append(f"now {time.monotonic() - self.started:.2f} s")
        return ", ".join(events)

    def _process_states(self):
        """What each running process was doing, keyed by pid: from /proc, and
        a stack of every thread when eu-stack is there."""
        states = {}
        for process in self.processes:
            if process.poll() is None:
                states[process.pid] = _describe_running(process.pid)
        return states

    def report(self, windows=None, states=None):
        """What the session saw: its display, how each process ended and
        what it wrote, the servers' logs and the window tree."""
        states = self._process_states() if states is None else states
        lines = [f"==== X session {self.display or '(no display)'}: {self._timeline()} ===="]
        for process in self.processes:
            if hasattr(process, "log_name"):
                if process.poll() is None:
                    state = "running"
                elif getattr(process, "ended_by_itself", True):
                    state = f"had ended with status {process.returncode}"
                else:
                    state = "running until teardown"
                lines.append(f"---- {process.log_name} (pid {process.pid}, {state}) ----")
                lines.append(_read_tail(os.path.join(self.logs, f"{process.log_name}.log")))
                if process.pid in states:
                    lines.append(states[process.pid])
        for argv, pid, how, output in self._ended:
            lines.append(f"---- {' '.join(map(str, argv))} (pid {pid}) {how} ----")
            lines.append(output or "(no output)")
            if pid in states:
                lines.append(states[pid])
        lines.append("---- windows ----")
        lines.append(windows if windows is not None else self._window_list())
        return "\n".join(lines)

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


def report_open_sessions(stream=sys.stderr):
    """Prints report() of every session still open (one kept for a whole test
    class); called when a test fails."""
    for session in list(XSession.open_sessions):
        if session.display:
            print(session.report(), file=stream, flush=True)


_TAIL = 8000


def _describe_running(pid):
    """A running process's state, CPU time, what it waits in and the files
    it holds open; with elfutils' eu-stack, the stack of each thread."""
    lines = []
    try:
        with open(f"/proc/{pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        ticks = os.sysconf("SC_CLK_TCK")
        lines.append(f"state {fields[0]}, {(int(fields[11]) + int(fields[12])) / ticks:.2f} s of CPU, "
                     f"{fields[17]} threads")
        for task in sorted(os.listdir(f"/proc/{pid}/task"), key=int):
            with open(f"/proc/{pid}/task/{task}/comm") as comm, open(f"/proc/{pid}/task/{task}/wchan") as wchan:
                lines.append(f"  thread {task} {comm.read().strip()}: waits in {wchan.read().strip() or '-'}")
        targets = []
        for fd in sorted(os.listdir(f"/proc/{pid}/fd"), key=int)[:60]:
            try:
                targets.append(f"{fd}->{os.readlink(f'/proc/{pid}/fd/{fd}')}")
            except OSError:
                pass
        lines.append("open files: " + " ".join(targets))
    except (OSError, IndexError, ValueError) as error:
        lines.append(f"(/proc/{pid}: {error})")
    if shutil.which("eu-stack"):
        try:
            result = subprocess.run(["eu-stack", "-p", str(pid)], capture_output=True, text=True, timeout=30)
            lines.append((result.stdout + result.stderr).strip()[-_TAIL:])
        except (OSError, subprocess.SubprocessError) as error:
            lines.append(f"(eu-stack: {error})")
    return "\n".join(lines)


def _read_tail(path):
    try:
        with open(path, "rb") as log:
            log.seek(0, os.SEEK_END)
            log.seek(max(0, log.tell() - _TAIL))
            text = log.read().decode(errors="replace")
    except OSError as error:
        return f"({error})"
    return text.rstrip() or "(empty)"


def _drain(process, limit=1.0):
    """What a stopped process left in its output pipes (without waiting on a
    child of it that still holds them open)."""
    chunks = []
    streams = [s for s in (process.stdout, process.stderr) if s and not s.closed]
    end = time.monotonic() + limit
    while streams and time.monotonic() < end:
        ready, _, _ = select.select(streams, [], [], max(0.0, end - time.monotonic()))
        if not ready:
            break
        for stream in ready:
            data = os.read(stream.fileno(), 65536)
            if data:
                chunks.append(data)
            else:
                streams.remove(stream)
    text = b"".join(chunks).decode(errors="replace").rstrip()
    return text[-_TAIL:]
