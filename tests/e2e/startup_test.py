"""The window as the window manager sees it: title, fixed size, topmost."""

import re
import unittest

from zelquor_e2e import CLIENT_SIZE, PIC_COLOR_DIS, TITLE, XSession, Zelquor, main, wait_for, windows

MWM_FUNC_MINIMIZE, MWM_FUNC_MAXIMIZE = 8, 16
MWM_DECOR_MINIMIZE, MWM_DECOR_MAXIMIZE = 32, 64


class StartUp(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = XSession().__enter__()
        try:
            cls.app = Zelquor(cls.session)
        except BaseException:
            cls.session.close()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    def test_title_is_exact_in_both_properties(self):
        for name in ("_NET_WM_NAME", "WM_NAME"):
            with self.subTest(name):
                self.assertEqual(windows.string_prop(self.session, self.app.window, name), TITLE)

    def test_client_area_and_size_hints_are_fixed(self):
        self.assertEqual(windows.geometry(self.session, self.app.window)[2:], CLIENT_SIZE)
        hints = windows.normal_hints(self.session, self.app.window)
        self.assertEqual(hints.get("min"), CLIENT_SIZE)
        self.assertEqual(hints.get("max"), CLIENT_SIZE)

    def test_asks_for_neither_minimise_nor_maximise(self):
        line = windows.prop(self.session, self.app.window, "_MOTIF_WM_HINTS")
        self.assertTrue(line, "the window gives the window manager no Motif hints")
        flags, functions, decorations = (int(v, 16) for v in re.findall(r"0x[0-9a-f]+", line)[:3])
        if flags & 1:
            self.assertEqual(functions & (MWM_FUNC_MINIMIZE | MWM_FUNC_MAXIMIZE), 0, line)
        self.assertTrue(flags & 2, line)
        self.assertEqual(decorations & (MWM_DECOR_MINIMIZE | MWM_DECOR_MAXIMIZE), 0, line)

    def test_stays_above_an_active_window_of_another_program(self):
        self.assertIn("_NET_WM_STATE_ABOVE", windows.prop(self.session, self.app.window, "_NET_WM_STATE"))
        # A window of another program, larger than Zelquor's and activated
        # right over it: once its uncovered edge shows, so would its middle.
        sx, sy = self.app.to_screen(0, 0)
        green = (0, 255, 0)
        other = self.session.spawn(["xlogo", "-bg", "#00ff00", "-fg", "#00ff00",
                                    "-geometry", f"500x520+{sx}+{sy}"])
        try:
            logo = windows.find_window(self.session, "^xlogo$")  # xlogo sets no _NET_WM_PID
            self.session.xdotool("windowactivate", logo, check=False)
            wait_for("the other window to be active", lambda: windows.active_window(self.session) == logo)
            wait_for("the other window's uncovered edge to show",
                     lambda: self.app.colours((450, 200, 20, 20)) == {green})
            self.assertNotIn(green, self.app.colours(self.app.rect(PIC_COLOR_DIS)))
        finally:
            self.session.stop(other)

    def test_zz_resize_attempt_leaves_the_size(self):
        before = windows.geometry(self.session, self.app.window)
        self.session.xdotool("windowsize", self.app.window, 700, 700)
        # The window manager handles requests in order: once the move that
        # follows has landed, the resize has been dealt with too.
        self.session.xdotool("windowmove", self.app.window, before[0] + 40, before[1] + 30)
        wait_for("the window to move", lambda: windows.geometry(self.session, self.app.window)[:2] != before[:2])
        self.assertEqual(windows.geometry(self.session, self.app.window)[2:], CLIENT_SIZE)


if __name__ == "__main__":
    main()
