#!/usr/bin/env bash
# Installs the Debian packages that building, running or testing Zelquor needs,
# when any of them is missing. Usage: scripts/install-deps.sh run|test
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

packages=("${run_packages[@]}")
if [[ "${1:-run}" == test ]]; then
  packages+=("${test_packages[@]}")
fi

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
