#!/usr/bin/env bash
# Builds Zelquor and runs its whole test suite through one ctest. Works on a fresh Debian 12 with
# nothing but bash and apt: it first installs the Debian packages that building and testing need
# (make among them), with sudo when not run as root, then runs `make test`. Arguments go to make.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
scripts/install-deps.sh test
exec make test "$@"
