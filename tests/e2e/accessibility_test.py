"""The window as a screen reader reads it over AT-SPI: every control that takes
the focus or shows a colour has a name, the scroll bars and text boxes are
named after the labels beside them, each preset after the colour its face
shows, and the colour stored before is readable in txtbefore."""

import os
import re
import unittest

from zelquor_e2e import XSession, Zelquor, main, screen  # puts tools/ on the path

from accessibility import AccessibilityBus
from session_bus import SessionBus

STORED = ("80000000", "-2147483648")  # REG_DWORD as the store file holds it, and as txtbefore shows it

# (accessible name, role, the text of the label beside it)
LABELLED = [
    ("Red", "scroll bar", "Red:"),
    ("Green", "scroll bar", "Green:"),
    ("Blue", "scroll bar", "Blue:"),
    ("Color Code", "text", "Color Code :"),
    ("The Color U had Before This", "text", "The Color U had Before This"),
]

# The picture boxes: the dropper, the swatch (below the label "Color Selected") and the two strips.
PICTURE_BOXES = ["Eyedropper", "Color Selected", "Recent colors", "Related colors"]

PRESET_COLOURS = {
    (86, 154, 15), (0, 102, 255), (168, 99, 0), (51, 102, 51), (89, 1, 78), (230, 103, 3),
    (21, 0, 213), (192, 61, 113), (209, 99, 114), (128, 105, 102), (124, 29, 3), (136, 136, 30),
    (255, 255, 0), (210, 197, 222), (146, 146, 255), (255, 255, 255),
}
PRESET_NAME = re.compile(r"^Preset red (\d+), green (\d+), blue (\d+)$")


def store_colour(session, dword):
    folder = os.path.join(session.config_home, "zelquor")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "registry.reg"), "w", encoding="utf-8") as store:
        store.write("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Gaming Zone\\Chat]\n"
                    f'"FontColor"=dword:{dword}\n')


class ScreenReader(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = XSession().__enter__()
        try:
            cls.bus = SessionBus().__enter__()
            cls.a11y = AccessibilityBus(cls.session, cls.bus).__enter__()
            store_colour(cls.session, STORED[0])
            cls.app = Zelquor(cls.session, env=cls.bus.env)
            cls.nodes = cls.a11y.tree(cls.app.process.pid)
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        for context in ("a11y", "bus", "session"):
            if hasattr(cls, context):
                getattr(cls, context).close()

    def named(self, name, role=None, focusable=None):
        found = [n for n in self.nodes if n["name"] == name and (role is None or n["role"] == role)
                 and (focusable is None or n["focusable"] == focusable)]
        self.assertEqual(len(found), 1, f"{len(found)} accessible objects named {name!r} ({role or 'any role'})")
        return found[0]

    def test_every_control_that_takes_the_focus_has_a_name(self):
        focusable = [n for n in self.nodes if n["focusable"]]
        # 16 presets, 4 picture boxes, 3 scroll bars, 6 text boxes, the apply button.
        self.assertEqual(len(focusable), 30, [(n["role"], n["name"]) for n in focusable])
        self.assertEqual([(n["role"], n["extents"]) for n in focusable if not n["name"].strip()], [])

    def test_scroll_bars_and_text_boxes_are_named_after_their_labels(self):
        for name, role, label_text in LABELLED:
            with self.subTest(name):
                control = self.named(name, role)
                label = self.named(label_text, "label")
                lx, ly, lw, _ = label["extents"]
                cx, cy, _, _ = control["extents"]
                self.assertEqual(cy, ly, "the control and its label start on different rows")
                self.assertGreaterEqual(cx, lx + lw - 1, "the control is not to the right of its label")

    def test_picture_boxes_have_names_and_descriptions(self):
        for name in PICTURE_BOXES:
            with self.subTest(name):
                self.assertTrue(self.named(name, focusable=True)["description"])

    def test_each_preset_is_named_after_the_colour_its_face_shows(self):
        presets = {}
        for node in self.nodes:
            match = PRESET_NAME.match(node["name"])
            if match:
                self.assertEqual(node["role"], "push button", node["name"])
                presets[tuple(map(int, match.groups()))] = node["extents"]
        self.assertEqual(set(presets), PRESET_COLOURS)
        shot = screen.grab(self.session)
        for colour, (x, y, w, h) in presets.items():
            with self.subTest(colour):
                self.assertEqual(shot.colours(x + w // 2 - 2, y + h // 2 - 2, 4, 4), {colour})

    def test_stored_colour_is_readable_in_txtbefore(self):
        self.assertEqual(self.named("The Color U had Before This", "text").get("text"), STORED[1])


if __name__ == "__main__":
    main()
