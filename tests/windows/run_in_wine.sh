#!/bin/sh
# Runs one Windows executable, a whole test suite, as one Wine process in the test run's prefix.
# Usage: run_in_wine.sh PREFIX PROGRAM [ARGUMENTS...]; ZELQUOR_WINE names another Wine loader
# (Debian's 64-bit one, /usr/lib/wine/wine64, to run Wine's own programs, reg.exe, as 64-bit ones:
# with wine32 installed, `wine reg` is the 32-bit reg.exe).
set -u
export WINEPREFIX=$1
shift
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
# The scratch home wine_prefix.sh made the prefix with: nothing Wine writes lands in the real one.
export HOME="$WINEPREFIX.home" XDG_DATA_HOME="$WINEPREFIX.home/.local/share"
export XDG_CONFIG_HOME="$WINEPREFIX.home/.config" XDG_CACHE_HOME="$WINEPREFIX.home/.cache"
# The run's mark, for the suites' check before they delete registry keys (scratch_prefix.h).
if [ -s "$WINEPREFIX.token" ]; then
  ZELQUOR_TEST_PREFIX_TOKEN=$(cat "$WINEPREFIX.token")
  export ZELQUOR_TEST_PREFIX_TOKEN
fi
# The prefix's display, where wine_prefix.sh started one: the Win32 toolkit's suites make windows.
if [ -s "$WINEPREFIX.display" ]; then
  DISPLAY=":$(tr -d '\n' <"$WINEPREFIX.display")"
  export DISPLAY
fi

# The program's output goes through a file: a process that Wine starts and keeps (the desktop,
# services) would otherwise hold CTest's pipe open after the program has ended. tail passes it on
# as it comes, so a suite that hangs still shows how far it got, and ends with the program.
output=$(mktemp)
trap 'rm -f "$output"' EXIT
"${ZELQUOR_WINE:-wine}" "$@" >"$output" 2>&1 </dev/null &
program=$!
tail -n +1 -s 0.2 -f --pid=$program "$output" | tr -d '\r' &
printer=$!
wait $program
status=$?
wait $printer
exit $status
