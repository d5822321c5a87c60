"""Where the window first shows: its client area's top-left corner at 2325,
900 twips (155, 60 pixels) on the screen, whatever frame the window manager
draws around it."""

import unittest

from zelquor_e2e import XSession, Zelquor, main, windows


class FirstPlace(unittest.TestCase):
    def test_client_area_top_left_corner(self):
        with XSession() as session:
            app = Zelquor(session)
            self.assertEqual(windows.geometry(session, app.window)[:2], (155, 60))


if __name__ == "__main__":
    main()
