"""The eyedropper with a real pointer: press on the dropper, let go over the
desktop, and the desktop's colour becomes the current one, is recorded in the
history strip, is the base of the related strip and is what gets stored."""

import unittest

from apply_test import apply, store_lines
from zelquor_e2e import (HOLD_COLORS, PICTURE1, RELATED_COLORS, XSession, Zelquor, centre, inner, main,
                         preset_button, wait_for)

DESKTOP = (200, 100, 50)
DESKTOP_LINE = '"FontColor"=dword:003264c8'

# Related strip of 200, 100, 50: (band, an inner column inside it, colour).
RELATED_BANDS = [
    (1, 0, (150, 50, 0)),
    (26, 33, (200, 100, 50)),
    (50, 64, (248, 148, 98)),
    (100, 129, (255, 248, 198)),
]
SLOT_WIDTH = 13


def fill_desktop(session):
    session.run(["xsetroot", "-solid", "#%02x%02x%02x" % DESKTOP])


def pick_from_desktop(session, app, release_at):
    """Presses on the dropper, drags to a point of the screen and lets go there
    once the swatch follows the pointer."""
    x, y = app.to_screen(*centre(app.rect(PICTURE1)))
    session.xdotool("mousemove", x, y, "mousedown", 1)
    session.xdotool("mousemove", *release_at)
    try:
        app.wait_for_swatch(DESKTOP)
    finally:
        session.xdotool("mouseup", 1)


class Eyedropper(unittest.TestCase):
    def test_pick_record_store_and_pick_again(self):
        with XSession() as session:
            fill_desktop(session)
            app = Zelquor(session)
            pick_from_desktop(session, app, release_at=(900, 700))

            hold_x, hold_y, _, hold_h = inner(app.rect(HOLD_COLORS))
            app.wait_for_colours((hold_x, hold_y, SLOT_WIDTH, hold_h), {DESKTOP}, "history slot 0")
            related_x, related_y, _, related_h = inner(app.rect(RELATED_COLORS))
            for band, column, colour in RELATED_BANDS:
                with self.subTest(band=band):
                    self.assertEqual(app.colours((related_x + column, related_y, 1, related_h)), {colour})

            apply(session, app)
            wait_for(f"the store to hold {DESKTOP_LINE}", lambda: DESKTOP_LINE in store_lines(session))

            # Another colour, then a click on the history's first slot.
            app.click(preset_button(2, 6))
            app.wait_for_swatch((255, 255, 0))
            app.click_at(hold_x + SLOT_WIDTH // 2, hold_y + hold_h // 2)
            app.wait_for_swatch(DESKTOP)
            app.wait_for_colours((hold_x, hold_y, 2 * SLOT_WIDTH, hold_h), {DESKTOP}, "history slots 0 and 1")

    def test_pick_when_scaled_for_high_dpi(self):
        # The release point lies where the window would be if the pointer's
        # place were taken in unscaled pixels: reading the wrong pixel shows.
        with XSession(width=1600, height=1200) as session:
            fill_desktop(session)
            app = Zelquor(session, env={"QT_SCALE_FACTOR": "2"}, scale=2)
            left, top = app.to_screen(0, 0)
            release_at = (left + 2 * 405 + 40, top + 2 * 449 - 40)
            halved = (release_at[0] // 2, release_at[1] // 2)
            self.assertTrue(release_at[0] < 1600 and release_at[1] < 1200, release_at)
            self.assertTrue(left <= halved[0] < left + 2 * 405 and top <= halved[1] < top + 2 * 449, halved)
            pick_from_desktop(session, app, release_at)
            app.wait_for_swatch(DESKTOP)


if __name__ == "__main__":
    main()
