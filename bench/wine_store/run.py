#!/usr/bin/env python3
"""What a Wine prefix's registry costs the window, side by side with the program's own file:

- exec to the first frame with the prefix store against the file store, interleaved, on a private
  Xvfb with openbox (the prefix must not delay the first frame: aim 1.05x at most);
- load to txtbefore filled, and "Change The Color" to its box, with the prefix's wineserver
  stopped (cold) and running (warm) (aim: an apply within 0.5 s warm).

    bench/wine_store/run.py [--build build] [--runs 10]

Makes its own scratch prefix in a temporary folder (Wine takes many seconds for that), with its
own HOME, and removes both at the end. Never touches the user's own prefix.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e", "tools"))
sys.path.insert(0, os.path.join(HERE, "..", "startup"))

from first_frame import first_frame  # noqa: E402
from xsession import XSession  # noqa: E402

CHAT_KEY = r"HKCU\Software\Microsoft\Internet Gaming Zone\Chat"


def wine_env(prefix, home):
    env = dict(os.environ, WINEPREFIX=prefix, HOME=home, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
    env.pop("DISPLAY", None)
    return env


def make_prefix(root):
    home = os.path.join(root, "home")
    prefix = os.path.join(root, "prefix")
    os.makedirs(home)
    env = wine_env(prefix, home)
    subprocess.run(["wineboot", "-i"], env=env, check=True, capture_output=True, timeout=300)
    subprocess.run(["wine", "reg", "add", CHAT_KEY, "/v", "FontColor", "/t", "REG_DWORD", "/d", "255", "/f"],
                   env=env, check=True, capture_output=True, timeout=120)
    subprocess.run(["wineserver", "-k"], env=env, timeout=60)
    subprocess.run(["wineserver", "-w"], env=env, timeout=60)
    return prefix, home


def first_frames(build, prefix, runs):
    waiter = os.path.join(build, "bench", "startup", "first_frame_waiter")
    program = os.path.join(build, "zelquor")
    samples = {"file store": [], "prefix store": []}
    with XSession() as session:
        for run in range(2 + runs):
            for name in samples:
                env = dict(session.env)
                if name == "prefix store":
                    env["WINEPREFIX"] = prefix
                first_frame_ms, _ = first_frame(waiter, [program], env, linger_ms=0, timeout_s=120)
                if run >= 2:
                    samples[name].append(first_frame_ms)
    return samples


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(HERE, "..", "..", "build"), help="the build directory")
    parser.add_argument("--runs", type=int, default=10)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    timing = os.path.join(build, "bench", "wine_store", "zelquor_wine_store_timing")
    for path in [timing, os.path.join(build, "zelquor"), os.path.join(build, "bench", "startup", "first_frame_waiter")]:
        if not os.access(path, os.X_OK):
            sys.exit(f"{path} is missing: build the targets zelquor, first_frame_waiter and zelquor_wine_store_timing")

    root = tempfile.mkdtemp(prefix="zelquor-wine-bench-")
    try:
        prefix, home = make_prefix(root)
        samples = first_frames(build, prefix, args.runs)
        medians = {name: statistics.median(values) for name, values in samples.items()}
        for name, values in samples.items():
            print(f"{name:>13}: first frame median {medians[name]:6.1f} ms  (min {min(values):6.1f}, "
                  f"max {max(values):6.1f}, {len(values)} runs)")
        print(f"prefix/file first frame: {medians['prefix store'] / medians['file store']:.2f}x")
        for mode in ("cold", "warm"):
            result = subprocess.run([timing, prefix, mode, str(args.runs)], env=wine_env(prefix, home),
                                    capture_output=True, text=True, timeout=1800)
            print(result.stdout.strip() or result.stderr.strip())
    finally:
        subprocess.run(["wineserver", "-k"], env=wine_env(os.path.join(root, "prefix"), os.path.join(root, "home")),
                       timeout=60, capture_output=True)
        if os.path.basename(root).startswith("zelquor-wine-bench-"):
            shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
