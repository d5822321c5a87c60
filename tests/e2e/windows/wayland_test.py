"""zelquor.exe under Wine in a real Wayland session (weston, headless, with
XWayland), where no X client can read the screen: a press on the dropper says
so in its information box instead of taking black."""

import os
import subprocess
import unittest

import wine_session  # first: it puts the end-to-end tools on the path
from zelquor_e2e import PIC_COLOR_DIS, PICTURE1, TITLE_REGEX, centre, control_rect, inner, preset_button
import screen  # noqa: E402
import weston_session  # noqa: E402
from weston_session import WestonSession  # noqa: E402
from xsession import wait_for  # noqa: E402

YELLOW = (255, 255, 0)


class WineOnWeston(WestonSession):
    """A Wayland session with a scratch Wine prefix made on its XWayland display
    (Wine's desktop process keeps the display it started with)."""

    def _start(self):
        super()._start()
        self.prefix = os.path.join(self.directory, "wine-prefix")
        self.env = dict(self.env, WINEPREFIX=self.prefix, WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d")
        # Wine's lasting processes (wineserver, services, the desktop) get no handle on our pipes.
        subprocess.run(["wineboot", "--init"], env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True, timeout=180)

    def close(self):
        if self.env and self.env.get("WINEPREFIX"):
            for how in ("-k", "-w"):
                subprocess.run(["wineserver", how], env=self.env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, check=False, timeout=60)
        super().close()

    def window_of(self, process, name_regex):
        """A window of the program's, by its name: the session is the program's own (the window's
        _NET_WM_PID is that of a process Wine starts, not the one we started)."""
        def probe():
            if process.poll() is not None:
                raise AssertionError(f"the program ended ({process.returncode})")
            found = self.xdotool("search", "--onlyvisible", "--name", name_regex, check=False).split()
            return int(found[0]) if found else None
        return wait_for(f"a window named /{name_regex}/", probe, deadline=60)

    def colours(self, window, rect):
        """The colours inside a rectangle of a window, read from the window itself
        (XWayland keeps no picture of its root window)."""
        return screen.Image(self.run(["xwd", "-id", str(window), "-silent"])).colours(*rect)


class DropperOnWayland(unittest.TestCase):
    def setUp(self):
        reason = weston_session.available()
        if reason:
            self.skipTest(reason)

    def test_a_press_on_the_dropper_says_it_cannot_read_and_takes_nothing(self):
        with WineOnWeston() as session:
            log = open(os.path.join(session.directory, "zelquor.log"), "wb")
            self.addCleanup(log.close)
            program = subprocess.Popen(["wine", wine_session.PROGRAM], env=session.env, stdin=subprocess.DEVNULL,
                                       stdout=log, stderr=log)
            try:
                window = session.window_of(program, TITLE_REGEX)
                swatch = inner(control_rect(*PIC_COLOR_DIS))
                session.click(window, *centre(control_rect(*preset_button(2, 6))))
                wait_for("the swatch to show the yellow preset",
                         lambda: session.colours(window, swatch) == {YELLOW})
                dropper = inner(control_rect(*PICTURE1))
                dropper_at_rest = session.colours(window, dropper)

                # Held down: the dropper would now take black under the pointer at every tick.
                session.press(window, *centre(control_rect(*PICTURE1)))
                box = session.window_of(program, "^Eyedropper$")
                self.assertEqual(session.colours(window, swatch), {YELLOW})
                session.release(window, *centre(control_rect(*PICTURE1)))
                session.ask_to_close(box)
                wait_for("the box to close", lambda: not session.xdotool(
                    "search", "--onlyvisible", "--name", "^Eyedropper$", check=False).split())
                self.assertEqual(session.colours(window, swatch), {YELLOW})
                self.assertEqual(session.colours(window, dropper), dropper_at_rest, "the dropper in its box")
            finally:
                program.terminate()
                program.wait(timeout=30)


if __name__ == "__main__":
    wine_session.main()
