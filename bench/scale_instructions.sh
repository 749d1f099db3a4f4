#!/usr/bin/env bash
# Instructions per thing and frame for each kind of the scale benchmark, counted by callgrind
# over MeasuredScaleFrames only (10 frames each).
#   bench/scale_instructions.sh [BUILD_DIR] [N...]     (defaults: build, 10 100 1000 10000 100000)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
shift || true
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(10 100 1000 10000 100000)
frames=10
out=$(mktemp)
trap 'rm -f "$out"' EXIT
printf '%8s %10s %10s %10s %16s\n' N objects tweens images images/objects
for n in "${sizes[@]}"; do
  row=()
  for kind in objects tweens images; do
    valgrind --tool=callgrind --collect-atstart=no --toggle-collect=MeasuredScaleFrames \
      --callgrind-out-file="$out" "$build/bench/scale_bench" --kind "$kind" --n "$n" --frames "$frames" >/dev/null 2>&1
    total=$(awk '/^(summary|totals):/ {print $2; exit}' "$out")
    row+=("$(awk -v t="$total" -v n="$n" -v f="$frames" 'BEGIN {printf "%.1f", t / n / f}')")
  done
  ratio=$(awk -v a="${row[2]}" -v b="${row[0]}" 'BEGIN {printf "%.2f", a / b}')
  printf '%8s %10s %10s %10s %16s\n' "$n" "${row[0]}" "${row[1]}" "${row[2]}" "$ratio"
done
