#!/bin/sh
# Runs one Windows executable, a whole test suite, as one Wine process in the test run's prefix.
# Usage: run_in_wine.sh PREFIX PROGRAM [ARGUMENTS...]
set -u
export WINEPREFIX=$1
shift
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
# The prefix's display, where wine_prefix.sh started one: the Win32 toolkit's suites make windows.
if [ -s "$WINEPREFIX.display" ]; then
  DISPLAY=":$(tr -d '\n' <"$WINEPREFIX.display")"
  export DISPLAY
fi

# The program's output goes through a file: a process that Wine starts and keeps (the desktop,
# services) would otherwise hold CTest's pipe open after the program has ended.
output=$(mktemp)
trap 'rm -f "$output"' EXIT
wine "$@" >"$output" 2>&1 </dev/null
status=$?
tr -d '\r' <"$output"
exit $status
