#!/usr/bin/env bash
# Install what is missing, build, run every test.  ./test.sh [--sanitize | --fuzz [SECONDS]]
#   (none)            build/, every test, then the web page (build-web/) played in chromium
#   --sanitize        the same under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/)
#   --fuzz [SECONDS]  build the fuzz targets with clang and libFuzzer (build-fuzz/) and fuzz each
#                     one for SECONDS seconds (default 10), one target after the other
set -euo pipefail
DUEL_ROOT=$(cd "$(dirname "$0")" && pwd)
source "$DUEL_ROOT/scripts/common.sh"
source "$DUEL_ROOT/scripts/web.sh"

dir=build
opts=()
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-asan
  opts=(-DDUEL_SANITIZE=ON -DDUEL_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
elif [ "${1:-}" = "--fuzz" ]; then
  seconds=${2:-10}
  if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
    echo "test.sh: --fuzz SECONDS: '$seconds' is not a whole number of seconds of at least 1" >&2
    exit 2
  fi
  source "$DUEL_ROOT/scripts/fuzz.sh"
  duel_fuzz "$seconds"
  exit $?
elif [ -n "${1:-}" ]; then
  echo "test.sh: unknown argument '$1' (use --sanitize, --fuzz [SECONDS] or nothing)" >&2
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
