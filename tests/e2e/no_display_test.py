"""Without an X display the program says so in one line, with a way to get
one, and ends with a failure status instead of hanging or crashing."""

import os
import re
import subprocess
import tempfile
import unittest

import zelquor_e2e
from zelquor_e2e import main


def unused_display():
    for number in range(99, 1000):
        if not (os.path.exists(f"/tmp/.X11-unix/X{number}") or os.path.exists(f"/tmp/.X{number}-lock")):
            return f":{number}"
    raise unittest.SkipTest("no unused display number")


class NoDisplay(unittest.TestCase):
    def test_one_line_and_failure_status(self):
        cases = [("DISPLAY unset", None), ("DISPLAY pointing nowhere", unused_display())]
        for label, display in cases:
            with self.subTest(label), tempfile.TemporaryDirectory() as home:
                env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home,
                       "XDG_CONFIG_HOME": os.path.join(home, ".config"),
                       "XDG_RUNTIME_DIR": home, "LC_ALL": "C.UTF-8"}
                if display:
                    env["DISPLAY"] = display
                result = subprocess.run([zelquor_e2e.PROGRAM], env=env, stdin=subprocess.DEVNULL,
                                        capture_output=True, text=True, timeout=20)
                lines = result.stderr.splitlines()
                self.assertNotEqual(result.returncode, 0)
                self.assertEqual(len(lines), 1, result.stderr)
                self.assertRegex(lines[0], re.compile(r"\bX\b.*display|display.*\bX\b", re.I))
                # ... and how to get one.
                self.assertRegex(lines[0], re.compile(r"xvfb|X server|X session", re.I))
                if display:
                    self.assertIn(display, lines[0])
                self.assertEqual(result.stdout, "")


if __name__ == "__main__":
    main()
