#!/usr/bin/env bash
# Install what is missing, build, play.  Extra arguments go to the game (for example --headless).
# ./play.sh --web [--port N] builds the web page into build-web/ and serves it on 127.0.0.1:8080 (or N).
set -euo pipefail
DUEL_ROOT=$(cd "$(dirname "$0")" && pwd)
source "$DUEL_ROOT/scripts/common.sh"

if [ "${1:-}" = "--web" ]; then
  port=8080
  if [ "${2:-}" = "--port" ]; then
    port=${3:-}
    if ! [[ "$port" =~ ^[0-9]+$ ]] || [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
      echo "play.sh: --port N: '$port' is not a port number (1 to 65535)" >&2
      exit 2
    fi
  elif [ -n "${2:-}" ]; then
    echo "play.sh: --web takes only --port N, not '$2'" >&2
    exit 2
  fi
  source "$DUEL_ROOT/scripts/web.sh"
  duel_install_packages "${DUEL_WEB_PACKAGES[@]}" "${DUEL_WEB_TEST_PACKAGES[@]}"
  duel_web_build
  duel_web_serve "$port"
fi

duel_install_packages
duel_build build
cd "$DUEL_ROOT/build"
exec ./duel "$@"
