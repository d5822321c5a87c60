"""A private D-Bus session bus for end-to-end tests: its own dbus-daemon that
starts no services by itself, so only what a test puts on it answers, and
nothing from the desktop the tests run on can.

    with SessionBus() as bus:
        program_env.update(bus.env)        # DBUS_SESSION_BUS_ADDRESS
        helper = bus.start_python(script, args, ready_line="ready")
"""

import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

from processes import StartOrClose, die_with_parent, stop_process

DEADLINE = 20.0

_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir={socket_dir}</listen>
  <auth>EXTERNAL</auth>
{service_dirs}
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


def python_with_dbus():
    """An interpreter that has Debian's python3-dbus and python3-gi: this one,
    or the system's when this one is a private build without them."""
    for candidate in (sys.executable, "/usr/bin/python3"):
        if candidate and subprocess.run([candidate, "-c", "import dbus, gi"],
                                        capture_output=True).returncode == 0:
            return candidate
    raise RuntimeError("no python3 with the dbus and gi modules (Debian packages python3-dbus, python3-gi)")


def _read_line(process, stream, deadline, what):
    line = b""
    end = time.monotonic() + deadline
    while not line.endswith(b"\n"):
        remaining = end - time.monotonic()
        if remaining <= 0 or process.poll() is not None:
            raise AssertionError(f"{what} did not report itself ready; got {line!r}")
        ready, _, _ = select.select([stream], [], [], remaining)
        if ready:
            chunk = os.read(stream.fileno(), 1)
            if not chunk:
                raise AssertionError(f"{what} closed its output before it was ready; got {line!r}")
            line += chunk
    return line.decode().strip()


class SessionBus(StartOrClose):
    """Context manager: a private session bus. `service_dirs` are folders of
    .service files the bus may start on demand (none by default)."""

    def __init__(self, service_dirs=()):
        self.service_dirs = tuple(service_dirs)
        self.directory = None
        self.address = None
        self.processes = []

    @property
    def env(self):
        """What a program needs in its environment to use this bus as its session bus."""
        return {"DBUS_SESSION_BUS_ADDRESS": self.address}

    def _start(self):
        self.directory = tempfile.mkdtemp(prefix="zelquor-bus-")
        config = os.path.join(self.directory, "session.conf")
        dirs = "\n".join(f"  <servicedir>{d}</servicedir>" for d in self.service_dirs)
        with open(config, "w", encoding="utf-8") as out:
            out.write(_CONFIG.format(socket_dir=self.directory, service_dirs=dirs))
        daemon = subprocess.Popen(["dbus-daemon", "--nofork", "--nopidfile", f"--config-file={config}",
                                   "--print-address=1"],
                                  stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                  env={**os.environ, "DBUS_SESSION_BUS_ADDRESS": ""},
                                  preexec_fn=die_with_parent)
        self.processes.append(daemon)
        self.address = _read_line(daemon, daemon.stdout, DEADLINE, "dbus-daemon")

    def start_python(self, script, args=(), ready_line="ready", env=None):
        """Runs a Python helper on this bus and waits until it prints ready_line."""
        full_env = {**os.environ, **(env or {}), **self.env}
        process = subprocess.Popen([python_with_dbus(), script, *map(str, args)], env=full_env,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=None,
                                   preexec_fn=die_with_parent)
        self.processes.append(process)
        line = _read_line(process, process.stdout, DEADLINE, os.path.basename(script))
        if line != ready_line:
            raise AssertionError(f"{script} said {line!r} instead of {ready_line!r}")
        return process

    def stop(self, process):
        stop_process(process)
        if process.stdout:
            process.stdout.close()

    def close(self):
        # Helpers first, the bus last.
        for process in reversed(self.processes):
            try:
                self.stop(process)
            except OSError:
                pass
        self.processes.clear()
        if self.directory:
            shutil.rmtree(self.directory, ignore_errors=True)
            self.directory = None
