#!/bin/sh
# The Windows build compiles against Windows 7: a call that Windows 7 has compiles, a call that
# only Windows 10 has (GetDpiForWindow) does not, so it can only be reached by looking it up at
# run time. Usage: windows7_floor.sh COMPILER "FLAGS"
set -eu
compiler=$1
flags=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

call() {
  cat >"$work/call.cpp" <<CALL
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
unsigned long call(HWND window) { return $1; }
CALL
  # shellcheck disable=SC2086 # the flags are several words
  "$compiler" $flags -fsyntax-only "$work/call.cpp" >"$work/log" 2>&1
}

call 'IsWindow(window) ? GetTickCount64() : 0' || { cat "$work/log"; fail "a Windows 7 call does not compile"; }
if call 'GetDpiForWindow(window)'; then fail "GetDpiForWindow, a Windows 10 call, compiles"; fi
grep -q "GetDpiForWindow" "$work/log" || { cat "$work/log"; fail "GetDpiForWindow failed for another reason"; }
echo "Windows 7 calls compile, GetDpiForWindow does not"
