#!/usr/bin/env bash
# Checks the Debian package the way a user meets it: installs it with apt into a clean, minimal
# Debian 12 root (debootstrap --variant=minbase), checks that its declared dependencies bring every
# library the program needs, starts the program from its menu entry under Xvfb until the window
# shows, then removes the package. Takes a few minutes; not part of the test suite.
#
#   make package && sudo scripts/check-package-install.sh [path/to/zelquor_<version>_<arch>.deb]
#
# ZELQUOR_PACKAGE_CHECK_DIR (default /var/tmp/zelquor-package-check) holds the base root, made once,
# the downloaded packages and this run's root. DEBIAN_MIRROR overrides the mirror (default: the one
# apt uses on this machine, else deb.debian.org). The root's mounts and processes live in their own
# namespaces and end with the check. Exit status: 0 when the package installed, started and left.
set -euo pipefail

# ---------------------------------------------------------------------------------------------
# Inside the namespaces, on the root: install, look, start, remove.
if [[ ${1:-} == --inside ]]; then
  root=$2 deb=$3 apt_cache=$4
  mount -t proc proc "$root/proc"
  mount --rbind /dev "$root/dev"
  mount -t tmpfs -o mode=1777 tmp "$root/tmp"
  mount --bind "$apt_cache" "$root/var/cache/apt/archives"
  in_root() {
    chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb DEBIAN_FRONTEND=noninteractive \
      PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
  }
  step() { echo "==== $*"; }

  step "apt-get install ./$deb"
  in_root apt-get update -qq
  in_root apt-get install -y -qq "/root/$deb" >/dev/null
  in_root dpkg-query -W -f='installed ${Package} ${Version}: ${Status}\n' zelquor

  step "the program finds every library it links (before anything else is installed)"
  missing=$(in_root ldd /usr/bin/zelquor | grep 'not found' || true)
  [[ -z $missing ]] || { echo "missing libraries:"; echo "$missing"; exit 1; }
  for path in /usr/bin/zelquor /usr/share/applications/zelquor.desktop \
              /usr/share/icons/hicolor/32x32/apps/zelquor.png /usr/share/man/man1/zelquor.1.gz \
              /usr/share/doc/zelquor/copyright; do
    [[ -e $root$path ]] || { echo "the package did not install $path"; exit 1; }
  done
  echo "ok"

  step "start it from its menu entry under Xvfb"
  in_root apt-get install -y -qq --no-install-recommends xvfb xauth xdotool >/dev/null
  exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/zelquor.desktop" | head -n 1)
  cat >"$root/tmp/start.sh" <<'EOF'
set -u
exec 3>/tmp/display
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1280x1024x24 >/tmp/xvfb.log 2>&1 &
exec 3>&-
for _ in $(seq 100); do [[ -s /tmp/display ]] && break; sleep 0.1; done
export DISPLAY=:$(cat /tmp/display)
sh -c "$1" >/tmp/program.log 2>&1 &
program=$!
for _ in $(seq 120); do
  window=$(xdotool search --onlyvisible --name 'Zelquor' 2>/dev/null | head -n 1)
  if [[ -n $window ]]; then
    echo "the window shows: \"$(xdotool getwindowname "$window")\""
    exit 0
  fi
  kill -0 "$program" 2>/dev/null || break
  sleep 0.5
done
echo "no window showed; the program's output:"
cat /tmp/program.log
exit 1
EOF
  in_root bash /tmp/start.sh "$exec_line"

  step "apt-get remove zelquor"
  in_root apt-get remove -y -qq zelquor >/dev/null
  [[ ! -e $root/usr/bin/zelquor ]] || { echo "/usr/bin/zelquor is still there"; exit 1; }
  echo "ok"
  echo "RESULT ok"
  exit 0
fi

# ---------------------------------------------------------------------------------------------
# On the host: the package, the base root, this run's copy of it.
if [[ $(id -u) -ne 0 ]]; then
  echo "$0 needs root (debootstrap, chroot, mounts): run it with sudo." >&2
  exit 2
fi
for tool in debootstrap unshare chroot; do
  command -v "$tool" >/dev/null || { echo "$0 needs $tool (apt-get install debootstrap util-linux)." >&2; exit 2; }
done

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [[ $# -ge 1 ]]; then
  deb=$1
else
  version=$(sed -nE 's/^project\(zelquor VERSION ([^ )]+).*/\1/p' "$repo/CMakeLists.txt")
  deb=$repo/build/zelquor_${version}_$(dpkg --print-architecture).deb
fi
[[ -f $deb ]] || { echo "no package at $deb: run make package first" >&2; exit 2; }

work=${ZELQUOR_PACKAGE_CHECK_DIR:-/var/tmp/zelquor-package-check}
mirror=${DEBIAN_MIRROR:-$(grep -hoE '^(URIs:|deb) +https?://[^ ]+/debian/?( |$)' /etc/apt/sources.list /etc/apt/sources.list.d/* 2>/dev/null \
  | awk '{print $2}' | head -n 1 || true)}
mirror=${mirror:-http://deb.debian.org/debian}
mkdir -p "$work/apt-archives/partial"

base=$work/base
if [[ ! -f $work/base.ok ]]; then
  echo "Making the base root with debootstrap from $mirror ..."
  rm -rf --one-file-system "$base" "$base.partial"
  debootstrap --variant=minbase bookworm "$base.partial" "$mirror" >"$work/debootstrap.log" 2>&1 \
    || { tail -n 20 "$work/debootstrap.log"; exit 1; }
  mv "$base.partial" "$base"
  touch "$work/base.ok"
fi

root=$work/root-$(date -u +%Y%m%dT%H%M%SZ)
cleanup() {
  if grep -q " $root/" /proc/self/mounts; then
    echo "mounts remain under $root; leaving it in place" >&2
  else
    rm -rf --one-file-system "$root"
  fi
}
trap cleanup EXIT

cp -a "$base" "$root"
cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb ${mirror%/debian*}/debian-security bookworm-security main
EOF
cp /etc/resolv.conf "$root/etc/resolv.conf"
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"  # no services start in the root
chmod +x "$root/usr/sbin/policy-rc.d"
cp "$deb" "$root/root/"

echo "Installing $(basename "$deb") into a clean Debian 12 root ($root)"
set +e
unshare --mount --pid --fork --propagation private -- \
  bash "$repo/scripts/check-package-install.sh" --inside "$root" "$(basename "$deb")" "$work/apt-archives" \
  2>&1 | tee "$work/last.log"
set -e
grep -q '^RESULT ok$' "$work/last.log"
