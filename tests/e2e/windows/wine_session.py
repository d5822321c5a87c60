"""The Windows program under Wine on a private X session: the session's own
Xvfb and openbox, a scratch Wine prefix made on that display (Wine's desktop
process keeps the display it started with), the registry of that prefix read
and written with Wine's own reg.exe, and the program's window and controls.

Usage of every test file: python3 <file> <path of zelquor.exe> [unittest args]
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, os.path.join(HERE, "..", "tools"))

import zelquor_e2e  # noqa: E402
from zelquor_e2e import Zelquor, windows  # noqa: E402
from xsession import XSession, wait_for  # noqa: E402

PROGRAM = None

# Debian's 64-bit loader. Once wine32 is installed, `wine` is the 32-bit loader, which starts a
# 64-bit program in a second process: a window would then carry another process's id.
WINE64 = "/usr/lib/wine/wine64"


def wine_for(program):
    """The Wine loader that runs program in the very process it starts."""
    with open(program, "rb") as exe:
        head = exe.read(4096)
    pe = struct.unpack_from("<I", head, 0x3C)[0]
    machine = struct.unpack_from("<H", head, pe + 4)[0]
    return WINE64 if machine == 0x8664 and os.path.exists(WINE64) else "wine"
CHAT_KEY = r"HKCU\Software\Microsoft\Internet Gaming Zone\Chat"


class WineSession(XSession):
    """An X session with a Wine prefix whose processes all run on its display."""

    def _start(self):
        super()._start()
        self.prefix = tempfile.mkdtemp(prefix="zelquor-wine-")
        self.env.update(WINEPREFIX=self.prefix, WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree,mshtml=")  # no offer to fetch Mono or Gecko
        self.env.pop("WINELOADERNOEXEC", None)
        # Wine's lasting processes (wineserver, services, the desktop) get no
        # handle on our pipes.
        subprocess.run(["wineboot", "--init"], env=self.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True, timeout=180)

    def close(self, report=False):
        if getattr(self, "prefix", None):
            subprocess.run(["wineserver", "-k"], env=self.env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, check=False, timeout=60)
            subprocess.run(["wineserver", "-w"], env=self.env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, check=False, timeout=60)
        super().close(report)
        if getattr(self, "prefix", None):
            shutil.rmtree(self.prefix, ignore_errors=True)
            self.prefix = None

    def reg(self, *args):
        """Runs Wine's reg.exe in the prefix; answers its output without CRs."""
        result = subprocess.run(["wine", "reg", *args], env=self.env, stdin=subprocess.DEVNULL,
                                capture_output=True, timeout=60)
        return result.returncode, result.stdout.decode(errors="replace").replace("\r", "")

    def store_font_colour(self, dword):
        code, out = self.reg("add", CHAT_KEY, "/v", "FontColor", "/t", "REG_DWORD", "/d", str(dword), "/f")
        if code != 0:
            raise AssertionError(f"reg add failed: {out}")

    def delete_chat_key(self):
        self.reg("delete", CHAT_KEY, "/f")

    def stored_font_colour(self):
        """The FontColor line of `reg query`, e.g. 'FontColor REG_DWORD 0xff', or None."""
        code, out = self.reg("query", CHAT_KEY, "/v", "FontColor")
        if code != 0:
            return None
        for line in out.splitlines():
            fields = line.split()
            if fields and fields[0] == "FontColor":
                return " ".join(fields)
        return None


def set_log_pixels(session, dpi):
    """The prefix's screen at `dpi` dots per inch for programs started from now on: Wine reads the
    user's LogPixels, else the machine's (the current hardware profile's fonts key)."""
    assert session.prefix and os.path.basename(session.prefix).startswith("zelquor-wine-"), \
        "only a scratch prefix of this session is changed"
    for key in (r"HKCU\Control Panel\Desktop",
                r"HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts"):
        code, out = session.reg("add", key, "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(dpi), "/f")
        if code != 0:
            raise AssertionError(f"reg add LogPixels failed: {out}")


class ZelquorOnWine(Zelquor):
    """zelquor.exe started with wine; its window found as on Linux."""

    def __init__(self, session):
        self.session = session
        self.scale = 1
        # The program's output goes to a file: the pipes of the session would
        # otherwise be held by whatever Wine starts beside it.
        log = os.path.join(session.prefix, "zelquor.log")
        self.process = session.spawn(["sh", "-c", 'exec "$2" "$0" >"$1" 2>&1', PROGRAM, log, wine_for(PROGRAM)])
        self.window = windows.find_window(session, zelquor_e2e.TITLE_REGEX, process=self.process, deadline=60)
        session.mark("program's window shown")


class SessionTestCase(unittest.TestCase):
    """Tests that share one WineSession, made before the first and closed after the last."""

    @classmethod
    def setUpClass(cls):
        cls.session = WineSession().__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.session.close()


def main():
    global PROGRAM
    if len(sys.argv) < 2:
        sys.exit(f"usage: {sys.argv[0]} <zelquor.exe> [unittest arguments]")
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main(module="__main__", verbosity=2)


__all__ = ["WineSession", "SessionTestCase", "ZelquorOnWine", "set_log_pixels", "wait_for", "windows", "main"]
