#!/usr/bin/env python3
"""Whole-process start-up of Zelquor beside a bare Qt window of the same
size: time from exec to the first frame and peak resident memory, over
several runs on a private Xvfb with openbox, as a user's desktop has.

    bench/startup/run.py [--build build] [--runs 20]

Targets: first frame within 45 ms (median), peak memory under 35 MB.
"""

import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e", "tools"))

from first_frame import first_frame, summary  # noqa: E402
from xsession import XSession  # noqa: E402

WARM_UP = 2
# Memory is read after the program has run this long past its first frame,
# so work it defers until after the first paint counts too.
LINGER_MS = 200


def measure(session, waiter, program):
    return first_frame(waiter, [program], session.env, LINGER_MS)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(HERE, "..", "..", "build"), help="the build directory")
    parser.add_argument("--runs", type=int, default=20)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    waiter = os.path.join(build, "bench", "startup", "first_frame_waiter")
    programs = {"zelquor": os.path.join(build, "zelquor"),
                "bare Qt": os.path.join(build, "bench", "startup", "bare_qt_window")}
    for path in [waiter, *programs.values()]:
        if not os.access(path, os.X_OK):
            sys.exit(f"{path} is missing: build the targets zelquor, first_frame_waiter and bare_qt_window")

    results = {name: [] for name in programs}
    with XSession() as session:
        # Interleaved, so that a burst of load on the machine hits both alike.
        for run in range(WARM_UP + args.runs):
            for name, program in programs.items():
                sample = measure(session, waiter, program)
                if run >= WARM_UP:
                    results[name].append(sample)

    print(f"{args.runs} runs each, Xvfb + openbox, exec to first frame (X DAMAGE) and peak RSS (wait4)")
    for name, samples in results.items():
        print(f"{name}")
        print(summary("first frame", [ms for ms, _ in samples], "ms"))
        print(summary("peak memory", [mb for _, mb in samples], "MB"))


if __name__ == "__main__":
    main()
