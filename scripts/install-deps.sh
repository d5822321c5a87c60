#!/usr/bin/env bash
# Installs the Debian packages that building, running or testing Zelquor needs,
# when any of them is missing. Usage: scripts/install-deps.sh run|test|windows
set -euo pipefail

run_packages=(
  make cmake ninja-build g++ pkg-config
  qt6-base-dev libxcb1-dev
  fonts-liberation
)
test_packages=(
  libgtest-dev libbenchmark-dev
  xvfb xauth openbox xdotool x11-utils x11-apps x11-xserver-utils xclip python3 elfutils
  libx11-dev libxdamage-dev libxfixes-dev
  clang libclang-rt-14-dev
  at-spi2-core python3-pyatspi gir1.2-atspi-2.0 dbus-daemon dbus-bin
  python3-dbus python3-gi weston xwayland
  dpkg-dev file lintian clang-format
)

# Cross-building the Windows program for 64-bit and 32-bit Windows and testing both under Wine;
# `test` takes these too, since the test run includes the Windows builds. wine32 (an i386
# package, so dpkg is given that architecture) runs the 32-bit build in a 64-bit prefix and makes
# 32-bit prefixes. NSIS makes the installer, osslsigncode and openssl sign it, python3 writes the
# archives and unzip lists them, icoutils reads back the exe's resources, and the Windows tests
# build GoogleTest from the sources Debian ships.
windows_packages=(
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  g++-mingw-w64-i686-posix binutils-mingw-w64-i686
  wine wine64 wine32:i386 nsis icoutils googletest osslsigncode openssl unzip python3
)

case "${1:-run}" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}" "${windows_packages[@]}") ;;
  windows) packages=(make cmake ninja-build "${windows_packages[@]}") ;;
  *) echo "usage: $0 run|test|windows" >&2; exit 2 ;;
esac

# One dpkg-query for the whole list: a package it does not know, or one that
# is not fully installed, is missing. With a foreign architecture added (i386, for
# wine32), dpkg names packages of the machine's own architecture "name:amd64".
native=$(dpkg --print-architecture)
declare -A installed=()
while read -r name status; do
  if [[ $status == "install ok installed" ]]; then
    installed[$name]=1
    installed[${name%:"$native"}]=1
  fi
done < <(dpkg-query -W -f='${binary:Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for package in "${packages[@]}"; do
  [[ -n ${installed[$package]:-} ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing Debian packages: ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null; then
    echo "Installing them needs root: run this as root, or install sudo first." >&2
    exit 1
  fi
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
# A package of another architecture (wine32:i386) needs that architecture known to dpkg before
# apt-get update fetches its package lists.
for package in "${missing[@]}"; do
  if [[ $package == *:* ]]; then
    architecture=${package#*:}
    if [[ $architecture != "$(dpkg --print-architecture)" ]] &&
      ! dpkg --print-foreign-architectures | grep -qx "$architecture"; then
      "${sudo[@]}" dpkg --add-architecture "$architecture"
    fi
  fi
done
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
# Packages that add fonts after fontconfig's own trigger has run leave its system cache stale
# (X11/Type1 here): bring it up to date now, or the first program to use fonts rebuilds it.
if command -v fc-cache >/dev/null; then
  "${sudo[@]}" fc-cache
fi
