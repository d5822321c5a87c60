"""What the end-to-end tests share: the program under test on a private X
session, its window, and the places of its controls on screen.

Usage of every test file: python3 <file> <path of the zelquor binary> [unittest args]
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "tools"))

import screen  # noqa: E402
import windows  # noqa: E402
from xsession import XSession, report_open_sessions, wait_for  # noqa: E402

PROGRAM = None
TITLE = " " * 31 + "-=[ Zelquor ]=-"
TITLE_REGEX = r"Zelquor \]=-$"  # no leading "-": xdotool would take it for an option
CLIENT_SIZE = (405, 449)
# A bare stretch of the window, between the dropper and the strips.
WINDOW_BACKGROUND_PATCH = (0, 55, 100, 25)


def px(twips):
    return twips // 15


def control_rect(left, top, width, height, scale=1):
    """A control's rectangle in client pixels, from its place in twips."""
    return tuple(px(v) * scale for v in (left, top, width, height))


def centre(rect):
    x, y, w, h = rect
    return x + w // 2, y + h // 2


def inner(rect, border=2, scale=1):
    """The area a picture box draws in: inside its sunken border."""
    x, y, w, h = rect
    b = border * scale
    return x + b, y + b, w - 2 * b, h - 2 * b


# Controls the tests touch, in twips as the window's definition places them.
PIC_COLOR_DIS = (2280, 240, 3735, 735)
PICTURE1 = (120, 240, 495, 495)
RELATED_COLORS = (120, 1320, 2010, 255)
HOLD_COLORS = (120, 1560, 2010, 255)
CMD_CHANGE = (2280, 2400, 3735, 255)
TEXT3 = (960, 2760, 5055, 285)
TXTBEFORE = (960, 3120, 5055, 285)


def preset_button(row, column):
    return (2280 + 480 * (column - 1), 1440 if row == 1 else 1920, 375, 375)


class Zelquor:
    """One running instance of the program and its main window."""

    def __init__(self, session, env=None, scale=1):
        self.session = session
        self.scale = scale
        self.process = session.spawn([PROGRAM], env=env)
        self.window = windows.find_window(session, TITLE_REGEX, process=self.process)
        session.mark("program's window shown")

    def origin(self):
        x, y, _, _ = windows.geometry(self.session, self.window)
        return x, y

    def to_screen(self, x, y):
        ox, oy = self.origin()
        return ox + x, oy + y

    def rect(self, twips_rect):
        return control_rect(*twips_rect, scale=self.scale)

    def click(self, twips_rect, button=1):
        self.click_at(*centre(self.rect(twips_rect)), button=button)

    def click_at(self, x, y, button=1):
        sx, sy = self.to_screen(x, y)
        self.session.xdotool("mousemove", sx, sy, "click", button)

    def colours(self, client_rect):
        """The set of colours on screen inside a rectangle of the client area."""
        x, y, w, h = client_rect
        sx, sy = self.to_screen(x, y)
        return screen.grab(self.session).colours(sx, sy, w, h)

    def swatch_rect(self):
        x, y, w, h = inner(self.rect(PIC_COLOR_DIS), scale=self.scale)
        # Scaled, the border's far sides round to a pixel wider.
        extra = self.scale - 1
        return x, y, w - extra, h - extra

    def wait_for_swatch(self, colour):
        """Waits until the whole inside of the swatch shows one colour."""
        return self.wait_for_colours(self.swatch_rect(), {colour}, "the swatch")

    def wait_for_colours(self, client_rect, expected, what):
        seen = []

        def probe():
            seen[:] = [self.colours(client_rect)]
            return seen[0] == expected
        try:
            return wait_for(f"{what} to show {sorted(expected)}", probe)
        except AssertionError as failure:
            raise AssertionError(f"{failure}; it shows {sorted(seen[0])[:6]}") from None

    def stop(self):
        self.session.stop(self.process)


def main():
    global PROGRAM
    if len(sys.argv) < 2:
        sys.exit(f"usage: {sys.argv[0]} <zelquor binary> [unittest arguments]")
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main(module="__main__", verbosity=2, testRunner=unittest.TextTestRunner(resultclass=_Result))


class _Result(unittest.TextTestResult):
    """Has every X session still open (one a test class shares) explain a
    failure; a session a test opened with `with` reports as it closes."""

    def addError(self, test, err):
        super().addError(test, err)
        report_open_sessions()

    def addFailure(self, test, err):
        super().addFailure(test, err)
        report_open_sessions()

    def addSubTest(self, test, subtest, err):
        super().addSubTest(test, subtest, err)
        if err is not None:
            report_open_sessions()


__all__ = ["XSession", "Zelquor", "wait_for", "windows", "screen", "main"]
