"""The program in a real Wayland session (weston, headless, with XWayland):
it starts on XWayland, and the dropper asks the desktop's colour picker (our
stand-in on a private session bus) instead of reading the screen."""

import os
import re
import subprocess
import unittest

import zelquor_e2e  # first: it puts the tools on the path
from zelquor_e2e import (HOLD_COLORS, PIC_COLOR_DIS, PICTURE1, RELATED_COLORS, TITLE_REGEX, centre, control_rect,
                         inner, main, wait_for)
import screen  # noqa: E402
import weston_session  # noqa: E402
from portal_test import FAKE_PORTAL, picks  # noqa: E402
from session_bus import SessionBus  # noqa: E402
from weston_session import WestonSession  # noqa: E402

PICKED = (128, 128, 128)


def window_colours(session, window, rect):
    """The colours inside a rectangle of a window, read from the window itself
    (XWayland keeps no picture of its root window)."""
    x, y, w, h = rect
    return screen.Image(session.run(["xwd", "-id", str(window), "-silent"])).colours(x, y, w, h)


class Wayland(unittest.TestCase):
    def setUp(self):
        reason = weston_session.available()
        if reason:
            self.skipTest(reason)

    def test_starts_on_xwayland_and_picks_through_the_portal(self):
        with WestonSession() as session, SessionBus() as bus:
            log = os.path.join(session.directory, "portal.log")
            bus.start_python(FAKE_PORTAL, [log, "color:0.5,0.5,0.5"])
            program = subprocess.Popen([zelquor_e2e.PROGRAM], env={**session.env, **bus.env},
                                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            try:
                # Asked for no Qt platform, it shows its window on XWayland.
                window = int(wait_for("the window on XWayland", lambda: session.xdotool(
                    "search", "--onlyvisible", "--name", TITLE_REGEX, check=False).split())[0])

                # Pressed again until the program takes a press (see the strip below); presses while a
                # pick waits ask nothing more.
                def press():
                    session.click(window, *centre(control_rect(*PICTURE1)))
                    return _within(1.0, lambda: picks(log))
                wait_for("a pick at the portal", press)
                self.assertEqual(picks(log)[0]["parent_window"], "x11:%x" % window)

                swatch = inner(control_rect(*PIC_COLOR_DIS))
                wait_for(f"the swatch to show {PICKED}", lambda: window_colours(session, window, swatch) == {PICKED})
                x, y, _, h = inner(control_rect(*HOLD_COLORS))
                self.assertEqual(window_colours(session, window, (x, y, 13, h)), {PICKED})

                # The strips are the program's own pixels: a click on one still takes its colour.
                x, y, _, h = inner(control_rect(*RELATED_COLORS))
                [shade] = window_colours(session, window, (x + 1, y + h // 2, 1, 1))
                self.assertNotEqual(shade, PICKED)

                def click_strip():
                    session.click(window, x + 1, y + h // 2)
                    return _within(2.0, lambda: window_colours(session, window, swatch) == {shade})
                # Sent presses carry no pointer of the server's behind them and the toolkit drops one now and
                # then, so the click is sent again until one is taken; clicking the same shade again changes nothing.
                wait_for(f"a click on the strip to take {shade}", click_strip, deadline=60)
            finally:
                program.terminate()
                try:
                    _, errors = program.communicate(timeout=5)
                except subprocess.TimeoutExpired:
                    program.kill()
                    _, errors = program.communicate()
            self.assertFalse(re.search(rb"qt\.qpa|could not connect", errors or b"", re.I), errors)


def _within(seconds, probe):
    try:
        return wait_for("it", probe, deadline=seconds)
    except AssertionError:
        return None


if __name__ == "__main__":
    main()
