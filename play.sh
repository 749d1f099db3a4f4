#!/usr/bin/env bash
# Install what is missing, build, play.  Extra arguments go to the game (for example --headless).
set -euo pipefail
DUEL_ROOT=$(cd "$(dirname "$0")" && pwd)
source "$DUEL_ROOT/scripts/common.sh"

duel_install_packages
duel_build build
cd "$DUEL_ROOT/build"
exec ./duel "$@"
