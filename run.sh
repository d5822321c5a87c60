#!/usr/bin/env bash
# Builds and starts Zelquor. Works on a fresh Debian 12 with nothing but bash and apt: it first
# installs the Debian packages that building and running need (make among them), with sudo when
# not run as root, then runs `make run`. Arguments go to make (e.g. BUILD_DIR=other).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
scripts/install-deps.sh run
exec make run "$@"
