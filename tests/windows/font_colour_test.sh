#!/bin/sh
# The chat client's value lands where the client reads it: what Wine's reg.exe writes, Zelquor
# shows at start; what Zelquor stores, reg.exe reads back as the REG_DWORD the client expects.
# Usage: font_colour_test.sh PREFIX FONT_COLOUR_TOOL
set -eu
prefix=$1
tool=$2
run() { sh "$(dirname "$0")/run_in_wine.sh" "$prefix" "$@"; }
key='HKCU\Software\Microsoft\Internet Gaming Zone\Chat'
fail() { echo "FAILED: $*"; exit 1; }
sh "$(dirname "$0")/require_scratch_prefix.sh" "$prefix"

run reg delete "$key" /f >/dev/null 2>&1 || true
shown=$(run "$tool" read)
[ "$shown" = "" ] || fail "with no value the window shows '$shown'"

run reg add "$key" /v FontColor /t REG_DWORD /d 0x80000000 /f >/dev/null
shown=$(run "$tool" read)
[ "$shown" = "-2147483648" ] || fail "reg.exe stored 0x80000000, the window shows '$shown'"

run "$tool" apply " 00255 " >/dev/null || fail "storing 255 failed"
# The same value for 32-bit and for 64-bit programs: HKCU\Software is one for both.
for wine in wine /usr/lib/wine/wine64; do
  [ -x "$wine" ] || command -v "$wine" >/dev/null || continue
  stored=$(ZELQUOR_WINE=$wine run reg query "$key" /v FontColor)
  echo "$wine reg: $stored"
  echo "$stored" | grep -Eq '^ *FontColor +REG_DWORD +0xff *$' || fail "$wine's reg.exe does not read REG_DWORD 0xff"
done

run "$tool" apply "16777216" >/dev/null || fail "storing 16777216 failed"
stored=$(run reg query "$key" /v FontColor)
echo "$stored" | grep -Eq '^ *FontColor +REG_DWORD +0x1000000 *$' || fail "reg.exe does not read REG_DWORD 0x1000000: $stored"

run reg delete "$key" /f >/dev/null
echo "reg.exe and Zelquor agree on FontColor"
