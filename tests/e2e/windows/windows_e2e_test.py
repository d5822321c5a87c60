"""zelquor.exe under Wine, on Xvfb with openbox, driven by a real pointer and
keyboard: the window as the window manager sees it, the stored value at
start, a preset, "Change The Color" into the registry, and the eyedropper
over another program's window and over the history strip."""

import subprocess

from wine_session import SessionTestCase, ZelquorOnWine, main, wait_for, windows
from zelquor_e2e import (CLIENT_SIZE, CMD_CHANGE, HOLD_COLORS, PIC_COLOR_DIS, PICTURE1, TEXT3, TITLE, TXTBEFORE,
                         centre, inner, preset_button)

# The client area's first place: 2325 and 900 twips from the screen's corner.
FIRST_PLACE = (155, 60)
SLOT_WIDTH = 13


MARKER = "(nothing copied yet)"


def text_of(session, app, twips_rect):
    """A text box's text, copied through the clipboard as a user would."""
    # xclip stays behind to serve the selection: it gets none of our pipes.
    subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=MARKER.encode(), env=session.env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=20, check=True)

    def copied():
        text = session.run(["xclip", "-o", "-selection", "clipboard"], check=False)
        return None if text == MARKER else text

    # A loaded machine can lose the click that focuses the box, or Wine can be
    # slow to offer its clipboard to X: the copy is tried again.
    for attempt in range(3):
        app.click(twips_rect)
        session.xdotool("key", "Home", "shift+End", "ctrl+c")
        try:
            return wait_for("the clipboard to hold the text", copied, deadline=8)
        except AssertionError:
            if attempt == 2:
                raise


def type_into(session, app, twips_rect, text):
    """Types letters, digits, blanks and minus signs as single keys (`xdotool type`
    remaps the keyboard as it goes, and Wine can miss the first key after that)."""
    app.click(twips_rect)
    session.xdotool("key", "Home", "shift+End", "BackSpace")
    names = {" ": "space", "-": "minus", ".": "period"}
    session.xdotool("key", "--delay", "20", *(names.get(c, c) for c in text))


def close_message_box(session, app, title):
    box = windows.find_window(session, f"^{title}$")  # the session's own: see ZelquorOnWine
    wait_for(f"the box {title!r} to take the focus", lambda: windows.active_window(session) == box)
    session.xdotool("key", "Return")
    wait_for(f"the box {title!r} to close",
             lambda: not session.xdotool("search", "--onlyvisible", "--name", f"^{title}$", check=False).split())


def other_window(session, colour, x, y, width=120, height=90):
    """A window of another program, in one solid colour, at a place on the screen."""
    hex_colour = "#%02x%02x%02x" % colour
    process = session.spawn(["xlogo", "-bg", hex_colour, "-fg", hex_colour, "-geometry",
                             f"{width}x{height}+{x}+{y}"])
    window = windows.find_window(session, "^xlogo$")
    wait_for("the other window to show its colour",
             lambda: session_colours(session, x + 30, y + 30, 20, 20) == {colour})
    return process, window


def session_colours(session, x, y, w, h):
    import screen
    return screen.grab(session).colours(x, y, w, h)


def drop_at(session, app, screen_point, colour):
    """Presses on the dropper, moves over a point of the screen, waits for the
    swatch to follow and lets go there."""
    x, y = app.to_screen(*centre(app.rect(PICTURE1)))
    session.xdotool("mousemove", x, y, "mousedown", 1)
    session.xdotool("mousemove", *screen_point)
    try:
        app.wait_for_swatch(colour)
    finally:
        session.xdotool("mouseup", 1)


def history_slot(app, slot):
    x, y, _, h = inner(app.rect(HOLD_COLORS))
    return x + slot * SLOT_WIDTH + SLOT_WIDTH // 2, y + h // 2


class OnWine(SessionTestCase):
    def start(self):
        app = ZelquorOnWine(self.session)
        self.addCleanup(app.stop)
        return app

    def test_window_place_size_title_and_stacking(self):
        app = self.start()
        session = self.session
        x, y, width, height = windows.geometry(session, app.window)
        self.assertEqual((x, y), FIRST_PLACE)
        self.assertEqual((width, height), CLIENT_SIZE)
        self.assertEqual(windows.string_prop(session, app.window, "WM_NAME"), TITLE)
        hints = windows.normal_hints(session, app.window)
        self.assertEqual((hints.get("min"), hints.get("max")), (CLIENT_SIZE, CLIENT_SIZE))
        self.assertIn("_NET_WM_STATE_ABOVE", windows.prop(session, app.window, "_NET_WM_STATE"))

        # Another program's window, larger, activated right over Zelquor's.
        green = (0, 255, 0)
        other = session.spawn(["xlogo", "-bg", "#00ff00", "-fg", "#00ff00", "-geometry", f"500x520+{x}+{y}"])
        logo = windows.find_window(session, "^xlogo$")
        session.xdotool("windowactivate", logo, check=False)
        wait_for("the other window to be active", lambda: windows.active_window(session) == logo)
        wait_for("its uncovered edge to show", lambda: app.colours((450, 200, 20, 20)) == {green})
        self.assertNotIn(green, app.colours(app.rect(PIC_COLOR_DIS)))
        session.stop(other)

        session.xdotool("windowsize", app.window, 700, 700)
        session.xdotool("windowmove", app.window, x + 40, y + 30)
        wait_for("the window to move", lambda: windows.geometry(session, app.window)[:2] != (x, y))
        self.assertEqual(windows.geometry(session, app.window)[2:], CLIENT_SIZE)

    def test_stored_value_shows_at_start(self):
        for stored, shown in ((255, "255"), (0x80000000, "-2147483648")):
            with self.subTest(stored=stored):
                self.session.store_font_colour(stored)
                app = self.start()
                self.assertEqual(text_of(self.session, app, TXTBEFORE), shown)
                app.stop()

    def test_preset_paints_the_swatch(self):
        app = self.start()
        app.click(preset_button(2, 6))  # Command13, yellow
        app.wait_for_swatch((255, 255, 0))
        self.assertEqual(text_of(self.session, app, TEXT3), "65535")

    def test_change_the_color_stores_the_dword(self):
        self.session.delete_chat_key()
        app = self.start()
        type_into(self.session, app, TEXT3, "255")
        app.click(CMD_CHANGE)
        close_message_box(self.session, app, "Font Color Changed")
        self.assertEqual(self.session.stored_font_colour(), "FontColor REG_DWORD 0xff")

        type_into(self.session, app, TEXT3, "no number")
        app.click(CMD_CHANGE)
        close_message_box(self.session, app, "Error")
        self.assertEqual(self.session.stored_font_colour(), "FontColor REG_DWORD 0xff")

    def test_eyedropper_picks_from_another_program_and_from_the_history(self):
        app = self.start()
        session = self.session
        first, second = (200, 100, 50), (30, 144, 255)
        other, _ = other_window(session, first, 700, 300)
        drop_at(session, app, (760, 345), first)
        session.stop(other)
        other, _ = other_window(session, second, 700, 500)
        drop_at(session, app, (760, 545), second)
        session.stop(other)

        slot0 = history_slot(app, 0)
        slot1 = history_slot(app, 1)
        app.wait_for_colours((slot0[0] - 3, slot0[1] - 3, 6, 6), {second}, "the newest history slot")
        app.wait_for_colours((slot1[0] - 3, slot1[1] - 3, 6, 6), {first}, "the history slot before it")

        app.click_at(*slot1)
        app.wait_for_swatch(first)
        self.assertEqual(text_of(session, app, TEXT3), str(first[0] + 256 * first[1] + 65536 * first[2]))
        app.wait_for_colours((slot0[0] - 3, slot0[1] - 3, 6, 6), {first}, "the history's newest slot")


if __name__ == "__main__":
    main()
