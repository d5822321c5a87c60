#!/usr/bin/env bash
# Runs the window benchmarks on the Qt backend under a private Xvfb.
# Usage: bench/app/run.sh [build-dir]
set -euo pipefail
build=${1:-build}
binary="$build/bench/app/zelquor_window_bench"
[[ -x "$binary" ]] || { echo "build $binary first (cmake --build $build --target zelquor_window_bench)"; exit 1; }
exec 3>&1
Xvfb -displayfd 4 -screen 0 1280x1024x24 -noreset 4>/tmp/zelquor-bench-display.$$ >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
for _ in $(seq 100); do [[ -s /tmp/zelquor-bench-display.$$ ]] && break; sleep 0.05; done
export DISPLAY=":$(cat /tmp/zelquor-bench-display.$$)"
rm -f /tmp/zelquor-bench-display.$$
QT_QPA_PLATFORM=xcb "$binary" "${@:2}"
