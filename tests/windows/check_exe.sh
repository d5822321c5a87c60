#!/bin/sh
# zelquor.exe carries the window icon, the dropper cursor, version information and its manifest; it
# is a GUI program for the machine it was built for that Windows 7 SP1 loads, with no time stamp,
# and imports nothing but functions of Windows' own DLLs that Windows 7 SP1 has
# (windows7_imports.txt; the C++ runtime is linked in).
# Usage: check_exe.sh EXE OBJDUMP VERSION MACHINE, MACHINE the build's processor (x86_64 or x86)
set -eu
exe=$1
objdump=$2
version=$3
machine=$4
here=$(dirname "$0")
assets=$here/../../assets
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

wrestool --list "$exe"

# The icon and cursor, as wrestool rebuilds their files from the resources, hold the committed
# files' one image and hot spot. (The rebuilt directory entry counts a cursor's colours
# differently, and wrestool pads the file at its end.)
same_picture() {
  wrestool --extract "$@" "$exe" >"$work/picture"
  [ "$(od -An -tx1 -j10 -N4 "$work/picture")" = "$(od -An -tx1 -j10 -N4 "$committed")" ] || return 1
  image_size=$(($(wc -c <"$committed") - 22))
  tail -c +23 "$work/picture" | head -c "$image_size" >"$work/image"
  tail -c +23 "$committed" | cmp -s - "$work/image"
}
committed=$assets/window_icon.ico
same_picture --type=group_icon --name=1 || fail "the exe's icon is not assets/window_icon.ico"
committed=$assets/dropper_cursor.cur
same_picture --type=group_cursor --name=DROPPER || fail "the exe's cursor is not assets/dropper_cursor.cur"

wrestool --extract --raw --type=version "$exe" >"$work/version"
strings -n 3 -e l "$work/version" >"$work/version.txt"
for field in ProductName Zelquor FileVersion ProductVersion "$version" OriginalFilename zelquor.exe; do
  grep -qx "$field" "$work/version.txt" || fail "the version information lacks '$field'"
done

wrestool --extract --raw --type=24 --name=1 "$exe" >"$work/manifest.xml"
for setting in 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' \
               '>PerMonitorV2</dpiAwareness>' 'level="asInvoker"'; do
  tr -s ' \n' ' ' <"$work/manifest.xml" | grep -qF "$setting" || fail "the manifest lacks $setting"
done

# The PE headers, read from the file itself: where the COFF header starts, then fields of it and
# of the optional header (at the same places in PE32 and PE32+).
u16() { od -An -tu2 -j"$1" -N2 "$exe" | tr -d ' '; }
pe=$(od -An -tu4 -j60 -N4 "$exe" | tr -d ' ')
[ "$(od -An -c -j"$pe" -N4 "$exe" | tr -d ' ')" = 'PE\0\0' ] || fail "no PE header"
optional=$((pe + 24))
case "$machine" in
  x86_64) want_machine=34404 ;;  # IMAGE_FILE_MACHINE_AMD64, 0x8664
  x86 | i686) want_machine=332 ;;  # IMAGE_FILE_MACHINE_I386, 0x14c
  *) fail "unknown machine $machine" ;;
esac
[ "$(u16 $((pe + 4)))" = "$want_machine" ] || fail "the exe is built for machine $(u16 $((pe + 4))), not $machine"
# No time stamp: the same sources link to the same bytes.
[ "$(od -An -tu4 -j$((pe + 8)) -N4 "$exe" | tr -d ' ')" = 0 ] || fail "the exe carries a link time stamp"
[ "$(u16 $((optional + 68)))" = 2 ] || fail "the exe's subsystem is $(u16 $((optional + 68))), not the GUI (2)"
# Windows refuses to start a program that asks for a newer system or subsystem than itself.
for field in 40:operating-system 48:subsystem; do
  at=${field%%:*}
  major=$(u16 $((optional + at)))
  minor=$(u16 $((optional + at + 2)))
  [ $((major * 100 + minor)) -le 601 ] || fail "the exe asks for ${field#*:} version $major.$minor, newer than Windows 7 (6.1)"
done

# Every imported function, as "dll function" (an import by ordinal as "dll #ordinal").
"$objdump" -p "$exe" | awk '
  /^[A-Za-z]/ { dll = "" }
  /DLL Name:/ { dll = tolower($3); next }
  dll != "" && $1 ~ /^[0-9a-f]+$/ && NF == 3 { print dll, $3 }
  dll != "" && $1 ~ /^[0-9a-f]+$/ && NF == 2 { print dll, "#" $2 }' | sort -u >"$work/imports"
[ -s "$work/imports" ] || fail "no imports found"
# The allowed list without its comments, each function with its Windows; a function only Windows 8
# or later has must not be listed at all.
sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$here/windows7_imports.txt" | tr 'A-Z' 'a-z' >"$work/allowed"
if awk '$3 !~ /^(2000|xp|vista|7)$/' "$work/allowed" | grep .; then
  fail "windows7_imports.txt lists functions newer than Windows 7 or without their Windows"
fi
awk '{ print $1, $2 }' "$work/allowed" | sort -u >"$work/allowed.names"
tr 'A-Z' 'a-z' <"$work/imports" | sort -u | comm -23 - "$work/allowed.names" >"$work/unknown"
if [ -s "$work/unknown" ]; then
  cat "$work/unknown"
  fail "the exe imports functions above that windows7_imports.txt does not list (from Windows 7 SP1 or earlier)"
fi
echo "zelquor.exe ($machine): icon, cursor, version $version, manifest, a Windows 7 GUI program," \
  "$(wc -l <"$work/imports") imports all in Windows 7 SP1"
