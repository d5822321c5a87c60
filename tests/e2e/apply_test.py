"""Typing a number, pressing "Change The Color" and closing the box stores it
in the user's store file; the next start shows it as the colour had before."""

import os
import unittest

from zelquor_e2e import CMD_CHANGE, TEXT3, TXTBEFORE, XSession, Zelquor, main, wait_for, windows

# (typed into Text3, the line the store file must hold)
CASES = [
    ("255", '"FontColor"=dword:000000ff'),
    ("-1", '"FontColor"=dword:ffffffff'),
]


def store_lines(session):
    path = os.path.join(session.config_home, "zelquor", "registry.reg")
    try:
        with open(path, encoding="utf-8") as store:
            return store.read().splitlines()
    except FileNotFoundError:
        return []


def apply(session, app, text=None):
    """Types text into Text3 (when given), presses "Change The Color" and
    closes the box that follows."""
    if text is not None:
        app.click(TEXT3)
        session.xdotool("key", "ctrl+a", "BackSpace")
        session.xdotool("type", "--delay", "20", "--", text)
    app.click(CMD_CHANGE)
    box = windows.find_window(session, "^Font Color Changed$", pid=app.process.pid)
    wait_for("the message box to take the focus", lambda: windows.active_window(session) == box)
    session.xdotool("key", "Return")
    wait_for("the message box to close",
             lambda: not session.xdotool("search", "--onlyvisible", "--name", "^Font Color Changed$",
                                         check=False).split())


def text_of(session, app, twips_rect):
    """A text box's text, copied through the clipboard as a user would."""
    app.click(twips_rect)
    session.xdotool("key", "ctrl+a", "ctrl+c")
    return wait_for("the clipboard to hold the text",
                    lambda: session.run(["xclip", "-o", "-selection", "clipboard"], check=False))


class Apply(unittest.TestCase):
    def test_stored_and_shown_at_next_start(self):
        with XSession() as session:
            app = Zelquor(session)
            for typed, line in CASES:
                with self.subTest(typed):
                    apply(session, app, typed)
                    wait_for(f"the store to hold {line}", lambda: line in store_lines(session))
                    self.assertEqual(sum(l.startswith('"FontColor"=') for l in store_lines(session)), 1)
            app.stop()

            again = Zelquor(session)
            self.assertEqual(text_of(session, again, TXTBEFORE), "-1")


if __name__ == "__main__":
    main()
