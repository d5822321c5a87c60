#!/bin/sh
# The test run's scratch Wine prefix: `start` makes a fresh one and keeps its wineserver running
# for the tests that follow, `stop` shuts the wineserver down so that nothing of Wine outlives the
# run. Usage: wine_prefix.sh start|stop PREFIX
set -eu
action=$1
export WINEPREFIX=$2
export WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and Wine would offer to download them.
export WINEDLLOVERRIDES="mscoree,mshtml="

case "$action" in
  start)
    if [ -d "$WINEPREFIX" ]; then
      wineserver -k 2>/dev/null || true
      wineserver -w 2>/dev/null || true
      rm -rf "$WINEPREFIX"
    fi
    mkdir -p "$WINEPREFIX"
    # Every process of Wine that stays (the wineserver, services, the desktop) gets no handle on
    # the pipes CTest reads, or CTest would wait for them.
    log="$WINEPREFIX.log"
    wineserver -p >"$log" 2>&1 </dev/null
    wineboot --init >>"$log" 2>&1 </dev/null || { cat "$log"; exit 1; }
    echo "Wine prefix ready: $WINEPREFIX"
    ;;
  stop)
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    ;;
  *)
    echo "usage: $0 start|stop PREFIX" >&2
    exit 2
    ;;
esac
