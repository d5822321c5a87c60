"""What the start-up benchmarks share: one run of a program under the
first-frame waiter (bench/startup/first_frame_waiter.cpp), and a line of
figures for a set of samples."""

import statistics
import subprocess


def first_frame(waiter, argv, env, linger_ms, timeout_s=60):
    """Starts argv under the waiter; answers (ms from exec to the window's
    first frame, peak resident memory in MB)."""
    result = subprocess.run([waiter, "--linger-ms", str(linger_ms), *argv], env=env, capture_output=True, text=True,
                            timeout=timeout_s)
    if result.returncode != 0:
        raise RuntimeError(f"{argv[-1]}: {result.stderr.strip()}")
    fields = dict(item.split("=") for item in result.stdout.split())
    return float(fields["first_frame_ms"]), int(fields["peak_rss_kb"]) / 1024


def summary(label, values, unit):
    values = sorted(values)
    quartiles = statistics.quantiles(values, n=4) if len(values) > 1 else values * 3
    return (f"{label:>12}: median {statistics.median(values):7.1f} {unit}   "
            f"IQR {quartiles[0]:6.1f}-{quartiles[2]:6.1f}   min {values[0]:6.1f}   max {values[-1]:6.1f}")
