#!/bin/sh
# The one installer installs the build that fits the machine (a 64-bit prefix gets the 64-bit
# build, a 32-bit prefix the 32-bit one) for the user alone (no administrator), into the user's own
# programs folder with a Start-menu entry and an entry in the list of programs with its size. With
# Zelquor running, neither a reinstall nor an uninstall changes anything or claims success; once it
# is closed, the uninstaller removes all of it, leaves nothing of its own in %TEMP%, and leaves the
# chat client's font colour as it was.
# Usage: installer_test.sh PREFIX SETUP STAGED_X64 STAGED_X86 (the builds' staged files)
set -eu
prefix=$1
setup=$2
staged_x64=$3
staged_x86=$4
here=$(dirname "$0")
work=$(mktemp -d)
zelquor=""
trap '[ -z "$zelquor" ] || kill "$zelquor" 2>/dev/null || true; rm -rf "$work"' EXIT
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
value() { run reg query "$uninstall_key" /v "$1" | sed -n "s/^ *$1 *REG_[A-Z]* *//p" | tr -d '\r'; }

architecture=$(run reg query 'HKLM\System\CurrentControlSet\Control\Session Manager\Environment' \
  /v PROCESSOR_ARCHITECTURE | sed -n 's/.*REG_SZ *//p' | tr -d '\r ')
case "$architecture" in
  AMD64) build=$staged_x64 ;;
  x86) build=$staged_x86 ;;
  *) fail "unknown processor architecture '$architecture'" ;;
esac
temp=$(run winepath -u "$(run cmd /c echo %TEMP% | tr -d '\r')")
ls -A "$temp" >"$work/temp.before"

run reg add "$chat_key" /v FontColor /t REG_DWORD /d 255 /f >/dev/null
run "$setup" /S || fail "the installer failed"
location=$(value InstallLocation)
case "$location" in
  *'\AppData\Local\Programs\Zelquor') ;;
  *) fail "installed into '$location', not the user's own programs folder" ;;
esac
dir=$(run winepath -u "$location")
for file in zelquor.exe README.md LICENSE Uninstall.exe; do
  [ -f "$dir/$file" ] || fail "$file is not installed"
done
cmp -s "$dir/zelquor.exe" "$build/zelquor.exe" || fail "a $architecture machine did not get the build made for it"
[ -n "$(shortcuts)" ] || fail "no Start-menu entry"
[ "$(real_entries)" = "$real_before" ] || fail "Wine wrote a menu entry into the real $real_menu"
size=$(($(value EstimatedSize)))
exe_size=$(($(wc -c <"$dir/zelquor.exe") / 1024))
[ "$size" -ge "$exe_size" ] && [ "$size" -lt $((exe_size + 1024)) ] ||
  fail "the list of programs gives the size as $size KiB, the program alone has $exe_size KiB"
echo "installed the $architecture build, $size KiB"

# Zelquor running: the installer and the uninstaller (in place, so that its exit code is the
# uninstall's own) give up with the silent answer, Cancel, and change nothing.
display=":$(tr -d '\n' <"$prefix.display")"
# Wine runs the program in the process it starts, so that process is the one to end later.
(WINEPREFIX=$prefix WINEDEBUG=-all DISPLAY=$display exec wine "$dir/zelquor.exe") >/dev/null 2>&1 </dev/null &
zelquor=$!
DISPLAY=$display xdotool search --sync --limit 1 --name 'Zelquor \]=-' >/dev/null
cp "$dir/zelquor.exe" "$work/installed.exe"
if run "$setup" /S; then fail "the installer claimed success with Zelquor running"; fi
if run "$dir/Uninstall.exe" /S "_?=$location"; then fail "the uninstaller claimed success with Zelquor running"; fi
for file in zelquor.exe README.md LICENSE Uninstall.exe; do
  [ -f "$dir/$file" ] || fail "$file went while Zelquor was running"
done
cmp -s "$dir/zelquor.exe" "$work/installed.exe" || fail "zelquor.exe changed while it was running"
[ -n "$(value InstallLocation)" ] || fail "the list of programs lost Zelquor while it was running"
[ -n "$(shortcuts)" ] || fail "the Start-menu entry went while Zelquor was running"
kill "$zelquor"
wait "$zelquor" 2>/dev/null || true
zelquor=""

# The uninstaller copies itself to %TEMP% and returns at once; wait for the copy to finish and to
# be gone.
run "$dir/Uninstall.exe" /S
tries=0
while [ -e "$dir" ] || [ -n "$(shortcuts)" ] || ! ls -A "$temp" | cmp -s - "$work/temp.before"; do
  tries=$((tries + 1))
  if [ $tries -ge 150 ]; then
    ls -A "$temp" | diff "$work/temp.before" - || true
    fail "the uninstaller left $dir, the Start-menu entry or files in %TEMP% (above)"
  fi
  sleep 0.2
done
if run reg query "$uninstall_key" >/dev/null 2>&1; then fail "the uninstaller left its entry in the list of programs"; fi
run reg query "$chat_key" /v FontColor | grep -Eq 'FontColor +REG_DWORD +0xff' || fail "the uninstaller changed FontColor"
run reg delete "$chat_key" /f >/dev/null
echo "installed for the user, refused while Zelquor ran, uninstalled with nothing left, FontColor kept"
