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

# Cross-building the Windows program and testing it under Wine; `test` takes these too, since
# the test run includes the Windows build. NSIS makes the installer, icoutils reads back the
# exe's resources, and the Windows tests build GoogleTest from the sources Debian ships.
windows_packages=(
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine64 nsis icoutils googletest
)

case "${1:-run}" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}" "${windows_packages[@]}") ;;
  windows) packages=(make cmake ninja-build "${windows_packages[@]}") ;;
  *) echo "usage: $0 run|test|windows" >&2; exit 2 ;;
esac

# One dpkg-query for the whole list: a package it does not know, or one that
# is not fully installed, is missing.
declare -A installed=()
while read -r name status; do
  [[ $status == "install ok installed" ]] && installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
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
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
# Packages that add fonts after fontconfig's own trigger has run leave its system cache stale
# (X11/Type1 here): bring it up to date now, or the first program to use fonts rebuilds it.
if command -v fc-cache >/dev/null; then
  "${sudo[@]}" fc-cache
fi
