#!/usr/bin/env python3
"""Pictures of the window at 96, 120, 144 and 192 dpi for a person to look at:
zelquor.exe under Wine (the scratch prefix's LogPixels) and the Linux program
at the same scale (QT_SCALE_FACTOR), each on a private Xvfb with openbox.

    dpi_screenshots.py --exe zelquor.exe [--linux build/zelquor] [--out /tmp/shots-dpi]

Writes windows-<dpi>.png and linux-<dpi>.png: the window alone (xwd -id of
its frame), as PNG, with nothing beyond Python and the X tools.
"""

import argparse
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, os.path.join(HERE, "..", "tools"))

import screen  # noqa: E402
import windows  # noqa: E402
import zelquor_e2e  # noqa: E402
from wine_session import WineSession, set_log_pixels, wine_for  # noqa: E402
from xsession import XSession  # noqa: E402

DPIS = (96, 120, 144, 192)


def save_window(session, window, path):
    """The window with its frame: the top-level parent openbox gave it."""
    tree = session.run(["xwininfo", "-children", "-id", str(window)])
    frame = window
    for line in tree.splitlines():
        if line.strip().startswith("Parent window id:"):
            parent = int(line.split()[3], 16)
            root = session.run(["xwininfo", "-root"]).split("Window id:")[1].split()[0]
            frame = window if parent == int(root, 16) else parent
    screen.save_png(session, path, window=frame)
    print(path)


def windows_shot(exe, dpi, path):
    with WineSession() as session:
        set_log_pixels(session, dpi)
        log = os.path.join(session.prefix, "zelquor.log")
        process = session.spawn(["sh", "-c", 'exec "$2" "$0" >"$1" 2>&1', exe, log, wine_for(exe)])
        window = windows.find_window(session, zelquor_e2e.TITLE_REGEX, process=process, deadline=60)
        time.sleep(1.0)  # for a person's picture only: let the first paint settle
        save_window(session, window, path)


def linux_shot(program, dpi, path):
    with XSession() as session:
        process = session.spawn([program], env={"QT_SCALE_FACTOR": str(dpi / 96)})
        window = windows.find_window(session, zelquor_e2e.TITLE_REGEX, process=process)
        time.sleep(1.0)
        save_window(session, window, path)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--exe", help="zelquor.exe")
    parser.add_argument("--linux", help="the Linux zelquor")
    parser.add_argument("--out", default="/tmp/shots-dpi")
    parser.add_argument("--dpi", type=int, action="append", help="one dpi (default: 96, 120, 144, 192)")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for dpi in args.dpi or DPIS:
        if args.exe:
            windows_shot(os.path.abspath(args.exe), dpi, os.path.join(args.out, f"windows-{dpi}.png"))
        if args.linux:
            linux_shot(os.path.abspath(args.linux), dpi, os.path.join(args.out, f"linux-{dpi}.png"))


if __name__ == "__main__":
    main()
