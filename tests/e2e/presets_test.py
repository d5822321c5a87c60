"""A real click on a preset button paints the swatch in that preset's colour."""

import unittest

from zelquor_e2e import WINDOW_BACKGROUND_PATCH, XSession, Zelquor, main, preset_button

# (button, row, column, red-green-blue), clicked in this order: each click
# must replace the colour the one before left.
PRESETS = [
    ("Command13", 2, 6, (255, 255, 0)),
    ("Command2", 1, 4, (0, 102, 255)),
    ("Command15", 2, 1, (146, 146, 255)),
]


class Presets(unittest.TestCase):
    def test_click_paints_the_swatch(self):
        with XSession() as session:
            app = Zelquor(session)
            # Before any choice the swatch shows the window's own button face.
            face = app.colours(WINDOW_BACKGROUND_PATCH)
            self.assertEqual(len(face), 1)
            self.assertEqual(app.colours(app.swatch_rect()), face)
            for name, row, column, colour in PRESETS:
                with self.subTest(name):
                    app.click(preset_button(row, column))
                    app.wait_for_swatch(colour)


if __name__ == "__main__":
    main()
