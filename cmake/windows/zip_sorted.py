#!/usr/bin/env python3
"""Writes a zip archive that depends on the files' names and contents only: entries sorted by
name, each with the same given time, the same permissions and no extra fields (no owner, no
access or change time).

    zip_sorted.py ARCHIVE EPOCH FOLDER   (the archive holds FOLDER's files under FOLDER's name)
"""

import os
import sys
import time
import zipfile


def main():
    archive, epoch, folder = sys.argv[1], int(sys.argv[2]), os.path.abspath(sys.argv[3])
    # A zip entry's time has two-second steps and starts in 1980.
    date_time = time.gmtime(max(epoch, 315532800))[:6]
    parent = os.path.dirname(folder)
    names = []
    for root, _, files in os.walk(folder):
        names += [os.path.relpath(os.path.join(root, name), parent) for name in files]
    with zipfile.ZipFile(archive, "w") as out:
        for name in sorted(names):
            entry = zipfile.ZipInfo(name.replace(os.sep, "/"), date_time)
            entry.compress_type = zipfile.ZIP_DEFLATED
            entry.create_system = 3
            entry.external_attr = 0o100644 << 16
            with open(os.path.join(parent, name), "rb") as data:
                out.writestr(entry, data.read(), compresslevel=9)


if __name__ == "__main__":
    main()
