"""Reading the screen of an X session: `xwd -root` parsed here, so the tests
need nothing beyond the Python standard library and the X utilities."""

import struct
import subprocess
import zlib

# The fixed part of an XWD header: 25 unsigned 32-bit fields, big-endian.
_FIELDS = ("header_size file_version pixmap_format depth width height xoffset byte_order "
           "bitmap_unit bitmap_bit_order bitmap_pad bits_per_pixel bytes_per_line visual_class "
           "red_mask green_mask blue_mask bits_per_rgb colormap_entries ncolors window_width "
           "window_height window_x window_y window_bdrwidth").split()
_ZPIXMAP = 2


def _shift(mask):
    return (mask & -mask).bit_length() - 1


class Image:
    """A true-colour screenshot; pixel() answers (red, green, blue)."""

    def __init__(self, xwd_bytes):
        header = dict(zip(_FIELDS, struct.unpack(">25I", xwd_bytes[:100])))
        # Packed 24-bit pixels happen too (rows then carry padding).
        self._bytes = header["bits_per_pixel"] // 8
        if header["pixmap_format"] != _ZPIXMAP or header["bits_per_pixel"] not in (24, 32):
            raise ValueError(f"unexpected screenshot format: {header}")
        self.width = header["width"]
        self.height = header["height"]
        self._stride = header["bytes_per_line"]
        self._order = "<" if header["byte_order"] == 0 else ">"
        self._masks = [(header[m], _shift(header[m])) for m in ("red_mask", "green_mask", "blue_mask")]
        self._data = memoryview(xwd_bytes)[header["header_size"] + 12 * header["ncolors"]:]

    def pixel(self, x, y):
        if not (0 <= x < self.width and 0 <= y < self.height):
            raise IndexError(f"({x}, {y}) is off the {self.width}x{self.height} screen")
        at = y * self._stride + self._bytes * x
        raw = bytes(self._data[at:at + self._bytes])
        value = int.from_bytes(raw, "little" if self._order == "<" else "big")
        return tuple((value & mask) >> shift for mask, shift in self._masks)

    def colours(self, x, y, width, height):
        """The set of colours in a rectangle."""
        return {self.pixel(x + dx, y + dy) for dy in range(height) for dx in range(width)}

    def png(self):
        """The picture as an 8-bit RGB PNG: unfiltered rows, one IDAT."""
        rows = bytearray()
        for y in range(self.height):
            rows.append(0)
            for x in range(self.width):
                rows.extend(self.pixel(x, y))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 6)) +
                chunk(b"IEND", b""))


def grab(session, window="root"):
    """The screen, or with `window` an X window id, one window as it shows."""
    what = ["-root"] if window == "root" else ["-id", str(window)]
    result = subprocess.run(["xwd", *what, "-silent"], env=session.env, capture_output=True, timeout=20)
    if result.returncode != 0:
        raise AssertionError(f"xwd {' '.join(what)} failed ({result.returncode}): "
                             f"{result.stderr.decode(errors='replace').strip()}")
    return Image(result.stdout)


def save_png(session, path, window="root"):
    """A picture of the screen, or of one window, for people to look at."""
    with open(path, "wb") as out:
        out.write(grab(session, window).png())
