#!/bin/sh
# The test run's scratch Wine prefix: `start` makes a fresh one and keeps its wineserver running
# for the tests that follow, `stop` shuts the wineserver down so that nothing of Wine outlives the
# run. Usage: wine_prefix.sh start|stop PREFIX
set -eu
action=$1
export WINEPREFIX=$2
export WINEDEBUG=-all
# A scratch home: Wine links the prefix's user folders to the home's and writes menu entries and
# file associations under it; none of that goes into the real user's home.
export HOME="$WINEPREFIX.home" XDG_DATA_HOME="$WINEPREFIX.home/.local/share"
export XDG_CONFIG_HOME="$WINEPREFIX.home/.config" XDG_CACHE_HOME="$WINEPREFIX.home/.cache"
# No Mono or Gecko: nothing here needs them, and Wine would offer to download them. No debugger:
# a program that crashes ends at once instead of waiting in winedbg.
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"

# The prefix's own X display (Xvfb): Wine's desktop process keeps the display it started with, so
# the suites that make windows (the Win32 toolkit's) need one from the start. run_in_wine.sh reads
# its number from $WINEPREFIX.display.
start_display() {
  rm -f "$WINEPREFIX.display" "$WINEPREFIX.displayfd"
  # Xvfb writes its display number to the pipe once it is ready, or closes it when it fails.
  mkfifo "$WINEPREFIX.displayfd"
  Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x1024x24 3>"$WINEPREFIX.displayfd" &
  echo $! >"$WINEPREFIX.xvfb"
  number=$(head -n 1 <"$WINEPREFIX.displayfd")
  rm -f "$WINEPREFIX.displayfd"
  [ -n "$number" ] || { echo "Xvfb did not start"; return 1; }
  echo "$number" >"$WINEPREFIX.display"
  DISPLAY=":$number"
  export DISPLAY
}

stop_display() {
  if [ -s "$WINEPREFIX.xvfb" ]; then
    kill "$(cat "$WINEPREFIX.xvfb")" 2>/dev/null || true
  fi
  rm -f "$WINEPREFIX.xvfb" "$WINEPREFIX.display"
}

case "$action" in
  start)
    if [ -d "$WINEPREFIX" ]; then
      wineserver -k 2>/dev/null || true
      wineserver -w 2>/dev/null || true
      rm -rf "$WINEPREFIX"
    fi
    rm -rf "$HOME" "$WINEPREFIX.token"
    stop_display
    mkdir -p "$WINEPREFIX" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
    # Every process of Wine that stays (the wineserver, services, the desktop) gets no handle on
    # the pipes CTest reads, or CTest would wait for them.
    log="$WINEPREFIX.log"
    start_display >"$log" 2>&1 </dev/null
    wineserver -p >>"$log" 2>&1 </dev/null
    wineboot --init >>"$log" 2>&1 </dev/null || { cat "$log"; exit 1; }
    # The mark of the run's own prefix, inside it and beside it: the suites delete registry keys
    # only where the two agree (scratch_prefix.h, require_scratch_prefix.sh).
    token=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
    printf '%s\n' "$token" >"$WINEPREFIX/drive_c/zelquor-test-prefix"
    printf '%s\n' "$token" >"$WINEPREFIX.token"
    echo "Wine prefix ready: $WINEPREFIX"
    ;;
  stop)
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    stop_display
    ;;
  *)
    echo "usage: $0 start|stop PREFIX" >&2
    exit 2
    ;;
esac
