#!/usr/bin/env bash
# Install what is missing, build, run every test.  ./test.sh [--sanitize]
# The plain run also builds the web page (build-web/) and tests it in chromium.
set -euo pipefail
DUEL_ROOT=$(cd "$(dirname "$0")" && pwd)
source "$DUEL_ROOT/scripts/common.sh"
source "$DUEL_ROOT/scripts/web.sh"

dir=build
opts=()
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-asan
  opts=(-DDUEL_SANITIZE=ON -DDUEL_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
elif [ -n "${1:-}" ]; then
  echo "test.sh: unknown argument '$1' (use --sanitize or nothing)" >&2
  exit 2
fi

if [ "$dir" = build ]; then
  duel_install_packages "${DUEL_WEB_PACKAGES[@]}" "${DUEL_WEB_TEST_PACKAGES[@]}"
else
  duel_install_packages
fi
duel_build "$dir" "${opts[@]}"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
cd "$DUEL_ROOT/$dir"
ctest --output-on-failure -j "$(nproc 2>/dev/null || echo 2)" --timeout 300
if [ "$dir" = build ]; then
  duel_web_build
  duel_web_test
fi
