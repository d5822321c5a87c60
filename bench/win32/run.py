#!/usr/bin/env python3
"""The Windows program under Wine, measured side by side in one run on a
private Xvfb with openbox and a scratch Wine prefix:
  - exec to first frame (X DAMAGE) and peak resident memory of zelquor.exe
    beside a bare Win32 window of the same size, interleaved runs;
  - the in-process figures of zelquor_win32_bench.exe: ticks delivered per
    second by each timer, one screen read, one eyedropper tick over an
    unchanged pixel.

    bench/win32/run.py [--build build] [--windows-build build/windows/x86_64] [--runs 15]

The first-frame waiter comes from the Linux build (bench/startup); the
programs from the Windows build. Aims: first frame within 20 % of the bare
window's, at least 900 ticks a second where the platform allows it.
"""

import argparse
import os
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e", "windows"))

from wine_session import WineSession, wine_for  # noqa: E402

WARM_UP = 2
LINGER_MS = 200


def measure(session, waiter, program, attempts=3):
    """One sample; Wine now and then starts a program without mapping its
    window in time, so a run is tried again before giving up."""
    for attempt in range(attempts):
        try:
            return measure_once(session, waiter, program)
        except RuntimeError:
            if attempt == attempts - 1:
                raise


def measure_once(session, waiter, program):
    result = subprocess.run([waiter, "--linger-ms", str(LINGER_MS), "--timeout-ms", "30000", wine_for(program), program],
                            env=session.env, capture_output=True, text=True, timeout=90)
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
    parser.add_argument("--build", default=os.path.join(ROOT, "build"), help="the Linux build directory")
    parser.add_argument("--windows-build", help="one Windows build directory (default: <build>/windows/x86_64)")
    parser.add_argument("--runs", type=int, default=15)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    windows_build = os.path.abspath(args.windows_build or os.path.join(build, "windows", "x86_64"))
    waiter = os.path.join(build, "bench", "startup", "first_frame_waiter")
    programs = {"zelquor.exe": os.path.join(windows_build, "zelquor.exe"),
                "bare Win32": os.path.join(windows_build, "bench", "win32", "bare_win32_window.exe")}
    inside = os.path.join(windows_build, "bench", "win32", "zelquor_win32_bench.exe")
    for path in [waiter, inside, *programs.values()]:
        if not os.path.exists(path):
            sys.exit(f"{path} is missing: build first_frame_waiter (Linux) and zelquor, bare_win32_window and "
                     "zelquor_win32_bench (Windows, with -DZELQUOR_BUILD_BENCHMARKS=ON)")

    results = {name: [] for name in programs}
    with WineSession() as session:
        for run in range(WARM_UP + args.runs):
            for name, program in programs.items():
                sample = measure(session, waiter, program)
                if run >= WARM_UP:
                    results[name].append(sample)
        figures = subprocess.run([wine_for(inside), inside], env=session.env, capture_output=True, timeout=120)
        load = os.getloadavg()[0]

    print(f"{args.runs} runs each under Wine, Xvfb + openbox, exec to first frame (X DAMAGE) and peak RSS (wait4);"
          f" load average {load:.1f} on {os.cpu_count()} cores")
    for name, samples in results.items():
        print(name)
        print(summary("first frame", [ms for ms, _ in samples], "ms"))
        print(summary("peak memory", [mb for _, mb in samples], "MB"))
    print(figures.stdout.decode(errors="replace").replace("\r", "").rstrip())


if __name__ == "__main__":
    main()
