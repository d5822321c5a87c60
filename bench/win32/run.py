#!/usr/bin/env python3
"""The Windows program under Wine, measured side by side in one run on a
private Xvfb with openbox and a scratch Wine prefix:
  - exec to first frame (X DAMAGE) and peak resident memory of zelquor.exe
    beside a bare Win32 window of the same size, interleaved runs;
  - the same start of zelquor.exe with a 1,000,000-character FontColor
    (REG_SZ) stored in the prefix, of digits and of letters, against its
    start with a number stored (Wine's edit control lays out a long run of
    digits far more slowly than one of letters);
  - the in-process figures of zelquor_win32_bench.exe: ticks delivered per
    second by each timer, one screen read, one eyedropper tick over an
    unchanged pixel.

    bench/win32/run.py [--build build] [--windows-build build/windows/x86_64] [--runs 15]

The first-frame waiter comes from the Linux build (bench/startup); the
programs from the Windows build. Aims: first frame within 20 % of the bare
window's, the start with the huge stored text within 20 % of the normal one,
at least 900 ticks a second where the platform allows it.
"""

import argparse
import os
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e", "windows"))
sys.path.insert(0, os.path.join(ROOT, "bench", "startup"))

from first_frame import first_frame, summary  # noqa: E402
from wine_session import WineSession, wine_for  # noqa: E402

WARM_UP = 2
LINGER_MS = 200
HUGE_LENGTH = 1_000_000
HUGE_TEXTS = {"digits": "9", "letters": "x"}
CHAT_KEY = r"HKEY_CURRENT_USER\Software\Microsoft\Internet Gaming Zone\Chat"


def store_font_colour(session, value):
    """Puts FontColor (a .reg file's value: dword:... or "...") into the session's own prefix
    with Wine's reg import, which takes a line of any length (reg add's command line cannot)."""
    assert os.path.basename(session.prefix).startswith("zelquor-wine-"), "only a scratch prefix is written"
    path = os.path.join(session.prefix, "font_colour.reg")
    with open(path, "w", encoding="ascii", newline="\r\n") as reg:
        reg.write(f"REGEDIT4\n\n[{CHAT_KEY}]\n\"FontColor\"={value}\n")
    code, out = session.reg("import", path)
    if code != 0:
        raise RuntimeError(f"reg import failed: {out}")


# Starts whose window did not show, by program: each is reported, never just dropped.
failed_starts = {}


def measure(session, waiter, program, attempts=3):
    """One sample; Wine now and then starts a program without mapping its
    window in time, so a run is tried again before giving up, and the failed
    start is counted and shown with the figures."""
    for attempt in range(attempts):
        try:
            return measure_once(session, waiter, program)
        except RuntimeError as failure:
            failed_starts[program] = failed_starts.get(program, 0) + 1
            print(f"a start failed: {failure}", file=sys.stderr)
            if attempt == attempts - 1:
                raise


def measure_once(session, waiter, program):
    return first_frame(waiter, ["--timeout-ms", "30000", wine_for(program), program], session.env, LINGER_MS,
                       timeout_s=90)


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

    huge = {kind: f"zelquor.exe, FontColor of {HUGE_LENGTH:,} {kind}" for kind in HUGE_TEXTS}
    results = {name: [] for name in [*programs, *huge.values()]}
    with WineSession() as session:
        for run in range(WARM_UP + args.runs):
            store_font_colour(session, "dword:00ff8000")
            for name, program in programs.items():
                sample = measure(session, waiter, program)
                if run >= WARM_UP:
                    results[name].append(sample)
            for kind, letter in HUGE_TEXTS.items():
                store_font_colour(session, '"' + letter * HUGE_LENGTH + '"')
                if run == 0:
                    code, out = session.reg("query", CHAT_KEY, "/v", "FontColor")
                    if code != 0 or "REG_SZ" not in out or letter * HUGE_LENGTH not in out:
                        raise RuntimeError("the huge FontColor was not stored whole")
                sample = measure(session, waiter, programs["zelquor.exe"])
                if run >= WARM_UP:
                    results[huge[kind]].append(sample)
        figures = subprocess.run([wine_for(inside), inside], env=session.env, capture_output=True, timeout=120)
        load = os.getloadavg()[0]

    print(f"{args.runs} runs each under Wine, Xvfb + openbox, exec to first frame (X DAMAGE) and peak RSS (wait4);"
          f" load average {load:.1f} on {os.cpu_count()} cores")
    for name, samples in results.items():
        print(name)
        print(summary("first frame", [ms for ms, _ in samples], "ms"))
        print(summary("peak memory", [mb for _, mb in samples], "MB"))
    median = {name: statistics.median(ms for ms, _ in samples) for name, samples in results.items()}
    print(f"first frame, medians: zelquor.exe / bare Win32 {median['zelquor.exe'] / median['bare Win32']:.2f}x; "
          + "; ".join(f"FontColor of {HUGE_LENGTH:,} {kind} / a number {median[name] / median['zelquor.exe']:.2f}x"
                      for kind, name in huge.items()))
    print("starts whose window did not show and were tried again: "
          + (", ".join(f"{os.path.basename(p)} {n}" for p, n in failed_starts.items()) or "none"))
    print(figures.stdout.decode(errors="replace").replace("\r", "").rstrip())


if __name__ == "__main__":
    main()
