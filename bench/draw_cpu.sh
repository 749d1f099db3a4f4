#!/usr/bin/env bash
# CPU per drawn frame of the duel's window against the SDL2 peer (bench/peer_window), each run
# as its own process under a virtual display (Xvfb, 1280x720) for SECONDS of play: the duel's
# automatic player from the start button on, seed 1, so the run reaches the boss phase (at
# about 24 s) and plays on in its fog; the peer draws its layers for as long. Rounds alternate
# the two programs, so a busy moment of the machine hits both alike.
#
#   bench/draw_cpu.sh [BUILD_DIR] [ROUNDS] [SECONDS]     (build, 3, 45)
#
# Extra environment for one side only: DUEL_ENV="LP_NUM_THREADS=4" or PEER_ENV="...".
set -euo pipefail
build=${1:-build}
rounds=${2:-3}
seconds=${3:-45}
for exe in "$build/duel" "$build/bench/peer_window"; do
  [ -x "$exe" ] || { echo "draw_cpu.sh: $exe is not built" >&2; exit 1; }
done
command -v xvfb-run >/dev/null || { echo "draw_cpu.sh: xvfb-run is not installed" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run NAME ENV COMMAND...: prints "cpu_seconds frames_drawn" of the command's process.
run() {
  local name=$1 extra=$2; shift 2
  env $extra xvfb-run -a -s '-screen 0 1280x720x24' /usr/bin/time -f 'cpu %U %S' "$@" >/dev/null 2>"$work/$name.err" || true
  local cpu frames
  cpu=$(awk '/^cpu /{print $2 + $3}' "$work/$name.err")
  frames=$(sed -n 's/.*[( ]\([0-9]*\) drawn).*/\1/p; s/^peer: \([0-9]*\) frames.*/\1/p' "$work/$name.err" | tail -1)
  if [ -z "$cpu" ] || [ -z "$frames" ] || [ "$frames" = 0 ]; then
    echo "draw_cpu.sh: the $name run failed:" >&2
    cat "$work/$name.err" >&2
    exit 1
  fi
  echo "$cpu $frames"
}

printf '%-6s %-6s %10s %8s %14s\n' round who "cpu s" frames "ms a frame"
game_total=0 peer_total=0
for r in $(seq 1 "$rounds"); do
  read -r pc pf < <(run peer "${PEER_ENV:-}" "$build/bench/peer_window" --seconds "$seconds")
  read -r gc gf < <(run duel "${DUEL_ENV:-}" "$build/duel" --autoplay --seed 1 --duration "$seconds")
  pm=$(awk -v c="$pc" -v f="$pf" 'BEGIN{printf "%.2f", 1000 * c / f}')
  gm=$(awk -v c="$gc" -v f="$gf" 'BEGIN{printf "%.2f", 1000 * c / f}')
  printf '%-6s %-6s %10s %8s %14s\n' "$r" peer "$pc" "$pf" "$pm" "$r" duel "$gc" "$gf" "$gm"
  echo "        duel / peer: $(awk -v g="$gm" -v p="$pm" 'BEGIN{printf "%.2f", g / p}')"
  game_total=$(awk -v a="$game_total" -v b="$gm" 'BEGIN{print a + b}')
  peer_total=$(awk -v a="$peer_total" -v b="$pm" 'BEGIN{print a + b}')
done
echo "mean of the rounds: duel $(awk -v t="$game_total" -v n="$rounds" 'BEGIN{printf "%.2f", t / n}') ms," \
     "peer $(awk -v t="$peer_total" -v n="$rounds" 'BEGIN{printf "%.2f", t / n}') ms a drawn frame;" \
     "duel / peer $(awk -v g="$game_total" -v p="$peer_total" 'BEGIN{printf "%.2f", g / p}')"
