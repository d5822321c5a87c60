#!/bin/sh
# zelquor.exe carries the window icon, the dropper cursor, version information and its manifest,
# and imports nothing but Windows' own DLLs (the C++ runtime is linked in).
# Usage: check_exe.sh EXE OBJDUMP VERSION
set -eu
exe=$1
objdump=$2
version=$3
assets=$(dirname "$0")/../../assets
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

"$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' >"$work/imports"
cat "$work/imports"
[ -s "$work/imports" ] || fail "no imports found"
if grep -viE '^(kernel32|user32|gdi32|advapi32|msvcrt|winmm|comctl32|oleacc|shell32|ole32|oleaut32|uxtheme|dwmapi|shcore|comdlg32|imm32|version|api-ms-win-[a-z0-9-]+)\.dll$' "$work/imports"; then
  fail "the exe imports DLLs that are not Windows' own"
fi
echo "zelquor.exe: icon, cursor, version $version, manifest and system imports"
