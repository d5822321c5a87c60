#!/bin/sh
# The installer installs for the user alone (no administrator), into the user's own programs
# folder with a Start-menu entry and an entry in the list of programs, and its uninstaller removes
# all of that again but leaves the chat client's font colour as it was.
# Usage: installer_test.sh PREFIX BUILD_DIR
set -eu
prefix=$1
build=$2
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }
run() { sh "$here/run_in_wine.sh" "$prefix" "$@"; }
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zelquor'
chat_key='HKCU\Software\Microsoft\Internet Gaming Zone\Chat'
shortcuts() { find "$prefix/drive_c/users" -name Zelquor.lnk; }
# Wine runs with a scratch home (run_in_wine.sh): the menu entry it makes for the Start-menu
# shortcut must land there, never in the real user's menu.
real_menu="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
real_entries() { find "$real_menu" -iname '*zelquor*' 2>/dev/null | sort; }
real_before=$(real_entries)
sh "$here/require_scratch_prefix.sh" "$prefix"

cpack --config "$build/CPackConfig.cmake" -G NSIS -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
setup=$(ls "$work"/zelquor-*-win64-setup.exe)
echo "made $(basename "$setup")"

run reg add "$chat_key" /v FontColor /t REG_DWORD /d 255 /f >/dev/null
run "$setup" /S
location=$(run reg query "$uninstall_key" /v InstallLocation | sed -n 's/^ *InstallLocation *REG_SZ *//p')
case "$location" in
  *'\AppData\Local\Programs\Zelquor') ;;
  *) fail "installed into '$location', not the user's own programs folder" ;;
esac
dir=$(run winepath -u "$location")
for file in zelquor.exe README.md LICENSE Uninstall.exe; do
  [ -f "$dir/$file" ] || fail "$file is not installed"
done
[ -n "$(shortcuts)" ] || fail "no Start-menu entry"
[ "$(real_entries)" = "$real_before" ] || fail "Wine wrote a menu entry into the real $real_menu"

# The uninstaller copies itself away and returns at once; wait for it to finish.
run "$dir/Uninstall.exe" /S
tries=0
while [ -e "$dir" ] || [ -n "$(shortcuts)" ]; do
  tries=$((tries + 1))
  [ $tries -lt 100 ] || fail "the uninstaller left $dir or the Start-menu entry"
  sleep 0.2
done
if run reg query "$uninstall_key" >/dev/null 2>&1; then fail "the uninstaller left its entry in the list of programs"; fi
run reg query "$chat_key" /v FontColor | grep -Eq 'FontColor +REG_DWORD +0xff' || fail "the uninstaller changed FontColor"
run reg delete "$chat_key" /f >/dev/null
echo "installed for the user, uninstalled, FontColor kept"
