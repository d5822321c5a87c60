#!/usr/bin/env python3
"""Starts a program on a private Xvfb with openbox and saves a PNG of the
screen once its window shows, for a person to look at.

    screenshot.py <program> <out.png> [--env NAME=VALUE ...]
"""

import argparse
import time

import screen
import windows
from xsession import XSession


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("png")
    parser.add_argument("--env", action="append", default=[], help="NAME=VALUE for the program")
    parser.add_argument("--name", default="Zelquor", help="regular expression of the window's name")
    args = parser.parse_args()
    env = dict(item.split("=", 1) for item in args.env)
    with XSession() as session:
        process = session.spawn([args.program], env=env)
        windows.find_window(session, args.name, pid=process.pid)
        time.sleep(0.5)  # for a person's picture only: let the first paint settle
        screen.save_png(session, args.png)
    print(args.png)


if __name__ == "__main__":
    main()
