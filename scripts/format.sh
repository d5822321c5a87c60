#!/usr/bin/env bash
# Formats the repository's C++ with .clang-format: every .cpp and .h that git tracks (build trees
# are not tracked). Usage: scripts/format.sh [--check]
#   --check  change nothing; report what formatting would change, and fail if it would change anything
set -euo pipefail
cd "$(dirname "$0")/.."

command -v clang-format >/dev/null || { echo "clang-format is missing (Debian package clang-format)" >&2; exit 2; }

mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
if [[ ${1:-} == --check ]]; then
  clang-format --dry-run -Werror "${files[@]}"
else
  clang-format -i "${files[@]}"
fi
