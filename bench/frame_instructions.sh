#!/usr/bin/env bash
# Instructions per steady duel frame, counted by callgrind over MeasuredFrames only (one round).
#   bench/frame_instructions.sh [BUILD_DIR] [FRAMES]     (defaults: build, 600)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
frames=${2:-600}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
valgrind --tool=callgrind --collect-atstart=no --toggle-collect=MeasuredFrames \
  --callgrind-out-file="$out" "$build/bench/frame_bench" --frames "$frames" --rounds 1 >/dev/null 2>&1
total=$(awk '/^(summary|totals):/ {print $2; exit}' "$out")
echo "steady duel frame: $frames frames, $((total / frames)) instructions per frame"
