#!/usr/bin/env bash
# Checks the promise that the README's two commands work on a fresh Debian 12 that has nothing but
# bash and apt: builds a minimal Debian 12 root (debootstrap --variant=minbase), clones this
# repository's committed state into it, runs the README's test command there, then its run command
# under Xvfb until the window shows. Takes many minutes; not part of the test suite. Run it before a
# change to the build or the install steps lands.
#
#   sudo scripts/check-fresh-debian.sh [--keep] [--no-apt-cache]
#
#   --keep          leave the root in place afterwards (to look around in it)
#   --no-apt-cache  download every package again instead of reusing the ones an earlier run fetched
#
# ZELQUOR_FRESH_DIR (default /var/tmp/zelquor-fresh) holds a pristine base root made once, the
# downloaded packages, the per-run roots and the logs. DEBIAN_MIRROR overrides the mirror (default:
# the one apt uses on this machine, else deb.debian.org). Everything inside the root runs in its own
# mount and PID namespaces: when the check ends, however it ends, its mounts and processes go too.
# Exit status: 0 when both commands did their job.
set -euo pipefail

if [[ ${1:-} == --inside ]]; then
  inside=1
  shift
else
  inside=0
fi

# ---------------------------------------------------------------------------------------------
# Inside the namespaces: mount what the root needs, then run the README's commands in it.
if ((inside)); then
  root=$1 test_command=$2 run_command=$3 apt_cache=$4
  mount -t proc proc "$root/proc"
  mount -t sysfs sysfs "$root/sys"
  # A /dev of its own: the host's device nodes it needs, a private pty instance, tmpfs for shm.
  mount -t tmpfs -o mode=755,nosuid dev "$root/dev"
  for node in null zero full random urandom tty; do
    touch "$root/dev/$node"
    mount --bind "/dev/$node" "$root/dev/$node"
  done
  mkdir -p "$root/dev/pts" "$root/dev/shm"
  mount -t devpts -o newinstance,ptmxmode=0666,mode=620 devpts "$root/dev/pts"
  ln -s pts/ptmx "$root/dev/ptmx"
  ln -s /proc/self/fd "$root/dev/fd"
  ln -s /proc/self/fd/0 "$root/dev/stdin"
  ln -s /proc/self/fd/1 "$root/dev/stdout"
  ln -s /proc/self/fd/2 "$root/dev/stderr"
  mount -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm"
  mount -t tmpfs -o mode=1777,nosuid,nodev tmp "$root/tmp"
  if [[ -n $apt_cache ]]; then
    mount --bind "$apt_cache" "$root/var/cache/apt/archives"
  fi

  in_root() {
    chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb \
      PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
  }

  echo "==== test command: $test_command"
  start=$SECONDS
  set +e
  in_root bash -c "cd /root/zelquor && $test_command"
  test_status=$?
  set -e
  echo "==== test command ended with status $test_status after $((SECONDS - start)) s"

  echo "==== run command under Xvfb: $run_command"
  start=$SECONDS
  # The run command is what a user types at a desktop; give it a bare X server and look for the
  # window. It may build first, so the wait is long, but it ends as soon as the window shows.
  cat >"$root/tmp/check-run.sh" <<'EOF'
set -u
run_command=$1
exec 3>/tmp/display
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1280x1024x24 >/tmp/xvfb.log 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 300); do [[ -s /tmp/display ]] && break; sleep 0.1; done
[[ -s /tmp/display ]] || { echo "Xvfb did not start:"; cat /tmp/xvfb.log; exit 1; }
export DISPLAY=:$(cat /tmp/display)
cd /root/zelquor
setsid bash -c "$run_command" >/tmp/run.log 2>&1 &
run=$!
status=1
for _ in $(seq 1200); do
  window=$(xdotool search --onlyvisible --name 'Zelquor' 2>/dev/null | head -n 1)
  if [[ -n $window ]]; then
    echo "the window shows on $DISPLAY: \"$(xdotool getwindowname "$window")\"," \
      "$(xwininfo -id "$window" | sed -nE 's/^ +(Width|Height): +/\1 /p' | tr '\n' ' ')"
    status=0
    break
  fi
  kill -0 "$run" 2>/dev/null || { echo "the run command ended before a window showed"; break; }
  sleep 0.5
done
[[ $status -eq 0 ]] || echo "no window named Zelquor showed on $DISPLAY"
kill -TERM -- "-$run" 2>/dev/null
wait "$run" 2>/dev/null
echo "---- the run command's output (tail)"
tail -n 20 /tmp/run.log
kill "$xvfb"
exit $status
EOF
  run_status=1
  if in_root sh -c 'command -v Xvfb && command -v xdotool' >/dev/null; then
    set +e
    in_root bash /tmp/check-run.sh "$run_command"
    run_status=$?
    set -e
  else
    echo "the test command left no Xvfb or xdotool to check the run command with"
  fi
  echo "==== run command check ended with status $run_status after $((SECONDS - start)) s"
  echo "RESULT test=$test_status run=$run_status"
  exit 0
fi

# ---------------------------------------------------------------------------------------------
# On the host: the base root, this run's copy of it, the clone, and the report.
keep=0
apt_cache_enabled=1
for arg in "$@"; do
  case $arg in
    --keep) keep=1 ;;
    --no-apt-cache) apt_cache_enabled=0 ;;
    *) echo "usage: $0 [--keep] [--no-apt-cache]" >&2; exit 2 ;;
  esac
done

if [[ $(id -u) -ne 0 ]]; then
  echo "$0 needs root (debootstrap, chroot, mounts): run it with sudo." >&2
  exit 2
fi
for tool in debootstrap git unshare chroot; do
  command -v "$tool" >/dev/null || { echo "$0 needs $tool (apt-get install debootstrap git util-linux)." >&2; exit 2; }
done

repo=$(git -C "$(dirname "${BASH_SOURCE[0]}")" rev-parse --show-toplevel)
work=${ZELQUOR_FRESH_DIR:-/var/tmp/zelquor-fresh}
mirror=${DEBIAN_MIRROR:-$(grep -hoE '^(URIs:|deb) +https?://[^ ]+/debian/?( |$)' /etc/apt/sources.list /etc/apt/sources.list.d/* 2>/dev/null \
  | awk '{print $2}' | head -n 1 || true)}
mirror=${mirror:-http://deb.debian.org/debian}
mkdir -p "$work/logs" "$work/apt-archives/partial"

# The commands a user types: the first indented line under the README's "Run it" and "Test it".
readme_command() {
  awk -v heading="## $1" '$0 == heading {found = 1; next}
       found && /^## / {exit}
       found && /^    [^ ]/ {sub(/^    /, ""); print; exit}' "$repo/README.md"
}
run_command=$(readme_command "Run it")
test_command=$(readme_command "Test it")
if [[ -z $run_command || -z $test_command ]]; then
  echo "could not find the run and test commands under \"## Run it\" and \"## Test it\" in README.md" >&2
  exit 2
fi

commit=$(git -C "$repo" rev-parse HEAD)
if [[ -n $(git -C "$repo" status --porcelain --untracked-files=no) ]]; then
  echo "note: the working tree has changes that are not committed; the check uses commit ${commit:0:12}"
fi

# A pristine base root, made once and copied for each run.
base=$work/base
if [[ ! -f $work/base.ok ]]; then
  echo "Making the base root with debootstrap from $mirror ..."
  rm -rf --one-file-system "$base" "$base.partial"
  debootstrap --variant=minbase bookworm "$base.partial" "$mirror" >"$work/logs/debootstrap.log" 2>&1 \
    || { tail -n 20 "$work/logs/debootstrap.log"; exit 1; }
  mv "$base.partial" "$base"
  touch "$work/base.ok"
fi

stamp=$(date -u +%Y%m%dT%H%M%SZ)
root=$work/root-$stamp
log=$work/logs/check-$stamp.log

cleanup() {
  if [[ -n ${apt_cache:-} && -d $apt_cache ]]; then
    find "$apt_cache" -maxdepth 1 -name '*.deb' -exec cp -aln -t "$work/apt-archives" {} + 2>/dev/null || true
    rm -rf --one-file-system "$apt_cache"
  fi
  # The namespaces took their mounts with them; make sure before deleting anything.
  if grep -q " $root/" /proc/self/mounts; then
    echo "mounts remain under $root; leaving it in place" >&2
    return
  fi
  if ((keep)); then
    echo "the root stays at $root"
  else
    rm -rf --one-file-system "$root"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

started=$SECONDS
cp -a "$base" "$root"
# What a fresh install's apt has beside the main suite.
cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb ${mirror%/debian*}/debian-security bookworm-security main
EOF
cp /etc/resolv.conf "$root/etc/resolv.conf"
# No services start inside the chroot (a real machine's init would run them).
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod +x "$root/usr/sbin/policy-rc.d"
git clone --quiet "$repo" "$root/root/zelquor"
git -C "$root/root/zelquor" checkout --quiet "$commit"

# Each run gets its own copy (hard links) of the packages earlier runs fetched, so that runs can go
# side by side (apt locks its archive folder); what a run fetched joins the shared folder afterwards.
apt_cache=
if ((apt_cache_enabled)); then
  apt_cache=$work/apt-$stamp
  mkdir -p "$apt_cache/partial"
  find "$work/apt-archives" -maxdepth 1 -name '*.deb' -exec ln -t "$apt_cache" {} +
fi

echo "Checking commit ${commit:0:12} in a fresh Debian 12 root ($root); the log is $log"
set +e
# --kill-child: if this script is stopped, everything inside the root stops with it.
unshare --mount --pid --fork --kill-child --propagation private -- \
  bash "$repo/scripts/check-fresh-debian.sh" --inside "$root" "$test_command" "$run_command" "$apt_cache" \
  2>&1 | tee "$log"
set -e
cp "$root/root/zelquor/build/Testing/Temporary/LastTest.log" "$work/logs/ctest-$stamp.log" 2>/dev/null || true

result=$(grep -oE '^RESULT test=[0-9]+ run=[0-9]+' "$log" | tail -n 1)
test_status=$(sed -nE 's/^RESULT test=([0-9]+).*/\1/p' <<<"$result")
run_status=$(sed -nE 's/.* run=([0-9]+)$/\1/p' <<<"$result")
echo "---- the test command's output (tail)"
sed -n '/^==== test command: /,/^==== test command ended/p' "$log" | tail -n 40
echo "---- the run command's check"
sed -n '/^==== run command under Xvfb/,/^==== run command check ended/p' "$log"
echo "test command ($test_command): exit ${test_status:-none}"
echo "run command ($run_command): ${run_status:-none} (0: the window showed)"
echo "total $((SECONDS - started)) s; full log $log"
[[ ${test_status:-1} -eq 0 && ${run_status:-1} -eq 0 ]]
