#!/usr/bin/env python3
"""Whole-process start-up of Zelquor beside a bare Qt window of the same
size: time from exec to the first frame and peak resident memory, over
several runs on a private Xvfb with openbox, as a user's desktop has.

    bench/startup/run.py [--build build] [--runs 20]

Targets: first frame within 45 ms (median), peak memory under 35 MB.
"""

import argparse
import os
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e", "tools"))

from xsession import XSession  # noqa: E402

WARM_UP = 2
# Memory is read after the program has run this long past its first frame,
# so work it defers until after the first paint counts too.
LINGER_MS = 200


def measure(session, waiter, program):
    result = subprocess.run([waiter, "--linger-ms", str(LINGER_MS), program], env=session.env, capture_output=True, text=True, timeout=60)
    if result.returncode != 0:
        raise RuntimeError(f"{program}: {result.stderr.strip()}")
    fields = dict(item.split("=") for item in result.stdout.split())
    return float(fields["first_frame_ms"]), int(fields["peak_rss_kb"]) / 1024


def summary(label, values, unit):
    values = sorted(values)
    quartiles = statistics.quantiles(values, n=4) if len(values) > 1 else values * 3
    return (f"{label:>12}: median {statistics.median(values):7.1f} {unit}   "
            f"IQR {quartiles[0]:6.1f}-{quartiles[2]:6.1f}   min {values[0]:6.1f}   max {values[-1]:6.1f}")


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
