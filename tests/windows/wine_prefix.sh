#!/bin/sh
# The test run's scratch Wine prefix: `start` makes a fresh one and keeps its wineserver running
# for the tests that follow, `stop` shuts the wineserver down so that nothing of Wine outlives the
# run. Usage: wine_prefix.sh start|stop PREFIX
set -eu
action=$1
export WINEPREFIX=$2
export WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and Wine would offer to download them. No debugger:
# a program that crashes ends at once instead of waiting in winedbg.
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"

# The prefix's own X display (Xvfb): Wine's desktop process keeps the display it started with, so
# the suites that make windows (the Win32 toolkit's) need one from the start. run_in_wine.sh reads
# its number from $WINEPREFIX.display.
start_display() {
  rm -f "$WINEPREFIX.display"
  Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x1024x24 3>"$WINEPREFIX.display" &
  echo $! >"$WINEPREFIX.xvfb"
  tries=0
  until grep -q . "$WINEPREFIX.display" 2>/dev/null; do
    tries=$((tries + 1))
    [ $tries -lt 200 ] || { echo "Xvfb did not start"; return 1; }
    sleep 0.05
  done
  DISPLAY=":$(tr -d '\n' <"$WINEPREFIX.display")"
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
    stop_display
    mkdir -p "$WINEPREFIX"
    # Every process of Wine that stays (the wineserver, services, the desktop) gets no handle on
    # the pipes CTest reads, or CTest would wait for them.
    log="$WINEPREFIX.log"
    start_display >"$log" 2>&1 </dev/null
    wineserver -p >>"$log" 2>&1 </dev/null
    wineboot --init >>"$log" 2>&1 </dev/null || { cat "$log"; exit 1; }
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
