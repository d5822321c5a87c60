"""The eyedropper on a Wayland session. The program, told that it runs in one,
asks the desktop's colour picker (a stand-in of ours on a private session bus)
for one pixel and takes its answer as a release takes the last tick's colour;
where no picker answers, pressing the dropper says that the screen cannot be
read."""

import json
import os
import time
import unittest

from apply_test import apply, store_lines
from session_bus import SessionBus
from zelquor_e2e import (HOLD_COLORS, PICTURE1, RELATED_COLORS, XSession, Zelquor, inner, main,
                         wait_for, windows)

FAKE_PORTAL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "tools", "fake_portal.py")
# A Wayland session as the program sees it: it stays on XWayland (here Xvfb) and reads no other program's pixels.
WAYLAND = {"XDG_SESSION_TYPE": "wayland", "WAYLAND_DISPLAY": "wayland-zelquor-none"}
PICKED = (200, 100, 50)
# Just under each component: truncating instead of rounding would take 199, 99, 49.
PORTAL_COLOUR = "color:" + ",".join(str((c - 0.3) / 255) for c in PICKED)
PICKED_LINE = '"FontColor"=dword:003264c8'
SLOT_WIDTH = 13


def portal_log(path):
    try:
        with open(path, encoding="utf-8") as log:
            return [json.loads(line) for line in log if line.strip()]
    except FileNotFoundError:
        return []


def picks(path):
    return [entry for entry in portal_log(path) if entry.get("call") == "PickColor"]


class WaylandDesktop:
    """An X session, a private session bus with the stand-in portal on it
    (unless `answers` is None: then no portal at all), and the program."""

    def __init__(self, answers=(), version=2):
        self.answers = answers
        self.version = version

    def __enter__(self):
        self.session = XSession().__enter__()
        try:
            self.bus = SessionBus().__enter__()
            self.log = os.path.join(self.session.home, "portal.log")
            self.portal = None
            if self.answers is not None:
                self.portal = self.bus.start_python(FAKE_PORTAL, [self.log, "--version", self.version, *self.answers])
            self.app = Zelquor(self.session, env={**WAYLAND, **self.bus.env})
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        if hasattr(self, "app"):
            self.app.stop()
        if hasattr(self, "bus"):
            self.bus.close()
        self.session.__exit__(*exc)
        return False

    def press_dropper(self):
        self.app.click(PICTURE1)

    def wait_for_picks(self, count):
        return wait_for(f"{count} PickColor call(s) at the portal", lambda: len(picks(self.log)) >= count)

    def held_slots(self, count):
        x, y, _, h = inner(self.app.rect(HOLD_COLORS))
        return x, y, count * SLOT_WIDTH, h

    def looks(self):
        """What the eyedropper could change on screen: swatch, strips. None when the screen could not be
        grabbed (a window that closes during a grab, as the information box does, fails it)."""
        try:
            return {name: self.app.colours(rect) for name, rect in (
                ("swatch", self.app.swatch_rect()), ("history", inner(self.app.rect(HOLD_COLORS))),
                ("related", inner(self.app.rect(RELATED_COLORS))))}
        except AssertionError:
            return None

    def settled_looks(self):
        """How the window looks once its first paint is done: the same in two grabs a moment apart."""
        last = [None]

        def probe():
            seen, last[0] = last[0], self.looks()
            if seen is None or seen != last[0]:
                time.sleep(0.2)
                return None
            return seen
        return wait_for("the window to finish painting", probe)

    def wait_for_information_box(self):
        box = windows.find_window(self.session, "^Eyedropper$")
        wait_for("the box to take the focus", lambda: windows.active_window(self.session) == box)
        self.session.xdotool("key", "Return")
        wait_for("the box to close", lambda: not self.session.xdotool(
            "search", "--onlyvisible", "--name", "^Eyedropper$", check=False).split())


class Portal(unittest.TestCase):
    def test_a_picked_colour_is_shown_recorded_and_stored(self):
        with WaylandDesktop(answers=[PORTAL_COLOUR]) as desktop:
            desktop.press_dropper()
            desktop.app.wait_for_swatch(PICKED)
            desktop.app.wait_for_colours(desktop.held_slots(1), {PICKED}, "history slot 0")
            [call] = picks(desktop.log)
            self.assertEqual(call["parent_window"], "x11:%x" % desktop.app.window)
            self.assertTrue(call["options"].get("handle_token"), call)

            apply(desktop.session, desktop.app)
            wait_for(f"the store to hold {PICKED_LINE}", lambda: PICKED_LINE in store_lines(desktop.session))

    def test_a_cancelled_pick_changes_nothing(self):
        # "ended": the portal's answer when the picker closed otherwise than by the user's cancel.
        for answer in ("cancel", "ended"):
            # The second pick is asked for only once the first has answered, and is never answered.
            with self.subTest(answer), WaylandDesktop(answers=[answer, "hold"]) as desktop:
                before = desktop.settled_looks()
                desktop.press_dropper()
                desktop.wait_for_picks(1)

                def press_again():
                    desktop.press_dropper()
                    return wait_for("the second pick", lambda: len(picks(desktop.log)) >= 2, deadline=1.0)
                wait_for("the program to take the answer and ask again", lambda: _succeeds(press_again))
                self.assertEqual(wait_for("a grab of the screen", desktop.looks), before)
                self.assertEqual(len(picks(desktop.log)), 2, "presses while the second pick waits ask nothing more")

    def test_without_a_picker_the_dropper_says_the_screen_cannot_be_read(self):
        # (case, the portal's answers or None for no portal, its version, the picks it is asked for)
        cases = [("no portal", None, 2, 0), ("version 1", [PORTAL_COLOUR], 1, 0), ("an error reply", ["fail"], 2, 1)]
        for label, answers, version, asked in cases:
            with self.subTest(label), WaylandDesktop(answers=answers, version=version) as desktop:
                before = desktop.settled_looks()
                desktop.press_dropper()
                desktop.wait_for_information_box()
                self.assertEqual(len(picks(desktop.log)), asked, "an older portal is not asked to pick")
                wait_for("the window to look as before", lambda: desktop.looks() == before)

    def test_a_portal_that_goes_away_while_picking_is_no_picker(self):
        with WaylandDesktop(answers=["hold"]) as desktop:
            desktop.press_dropper()
            desktop.wait_for_picks(1)
            desktop.bus.stop(desktop.portal)
            desktop.wait_for_information_box()


def _succeeds(action):
    try:
        return action()
    except AssertionError:
        return False


if __name__ == "__main__":
    main()
