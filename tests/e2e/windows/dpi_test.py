"""zelquor.exe under Wine started on a screen of 96, 120, 144 and 192 dpi (the
scratch prefix's LogPixels): the client area and the preset buttons, as the
screen shows them, stand where the layout table's twips put them at that scale."""

from wine_session import SessionTestCase, ZelquorOnWine, main, set_log_pixels, windows

DPIS = (96, 120, 144, 192)
CLIENT_TWIPS = (6075, 6735)

# The preset buttons of the layout table: row, column and face colour (red, green, blue).
PRESETS = {
    "Command1": (1, 5, (86, 154, 15)), "Command2": (1, 4, (0, 102, 255)), "Command3": (1, 3, (168, 99, 0)),
    "Command4": (2, 3, (51, 102, 51)), "Command5": (1, 8, (89, 1, 78)), "Command6": (1, 6, (230, 103, 3)),
    "Command7": (2, 7, (21, 0, 213)), "Command8": (2, 8, (192, 61, 113)), "Command9": (1, 2, (209, 99, 114)),
    "Command10": (1, 7, (128, 105, 102)), "Command11": (1, 1, (124, 29, 3)), "Command12": (2, 4, (136, 136, 30)),
    "Command13": (2, 6, (255, 255, 0)), "Command14": (2, 2, (210, 197, 222)), "Command15": (2, 1, (146, 146, 255)),
    "Command16": (2, 5, (255, 255, 255)),
}


def pixels(twips, dpi):
    return twips * dpi / 1440


class AtEachDpi(SessionTestCase):
    def test_client_area_and_preset_faces_stand_at_their_scaled_twips(self):
        for dpi in DPIS:
            with self.subTest(dpi=dpi):
                set_log_pixels(self.session, dpi)
                app = ZelquorOnWine(self.session)
                try:
                    _, _, width, height = windows.geometry(self.session, app.window)
                    self.assertAlmostEqual(width, pixels(CLIENT_TWIPS[0], dpi), delta=1)
                    self.assertAlmostEqual(height, pixels(CLIENT_TWIPS[1], dpi), delta=1)
                    # Inside its raised edge (2 pixels at 96 dpi, and a pixel of rounding on each side)
                    # each face shows its colour alone.
                    edge = round(3 * dpi / 96)
                    for name, (row, column, colour) in PRESETS.items():
                        left, top = 2280 + 480 * (column - 1), 1440 if row == 1 else 1920
                        x, y = round(pixels(left, dpi)) + edge, round(pixels(top, dpi)) + edge
                        size = round(pixels(375, dpi)) - 2 * edge
                        app.wait_for_colours((x, y, size, size), {colour}, f"{name}'s face")
                finally:
                    app.stop()


if __name__ == "__main__":
    main()
