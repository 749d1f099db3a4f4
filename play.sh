#!/usr/bin/env bash
# Install what is missing, build, play.  Extra arguments go to the game (for example --headless).
# ./play.sh --web builds the web page into build-web/ and serves it on 127.0.0.1:8080.
set -euo pipefail
DUEL_ROOT=$(cd "$(dirname "$0")" && pwd)
source "$DUEL_ROOT/scripts/common.sh"

if [ "${1:-}" = "--web" ]; then
  source "$DUEL_ROOT/scripts/web.sh"
  duel_install_packages "${DUEL_WEB_PACKAGES[@]}" "${DUEL_WEB_TEST_PACKAGES[@]}"
  duel_web_build
  duel_web_serve
fi

duel_install_packages
duel_build build
cd "$DUEL_ROOT/build"
exec ./duel "$@"
