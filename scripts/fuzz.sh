# ./test.sh --fuzz [SECONDS]: builds the fuzz targets (fuzz/) with clang and libFuzzer under
# AddressSanitizer and UndefinedBehaviorSanitizer into build-fuzz/, then fuzzes each target for
# SECONDS seconds, one after the other. Sourced by test.sh, not run.
#
# Each target starts from its seeds and regression inputs and keeps what it discovers in
# build-fuzz/corpus/NAME (so later runs go on from there); an input that breaks a target is
# saved under build-fuzz/findings/NAME/ and named in the summary. Exit status 1 if any target
# found something.
#
# A target's folder may hold `options`: libFuzzer flags of its own, one or more a line (for
# example -max_len=65536, so inputs can pass the nesting limits of the scene files).

DUEL_FUZZ_PACKAGES=(clang libclang-rt-dev)

duel_fuzz() {
  local seconds=$1
  local dir="$DUEL_ROOT/build-fuzz"
  duel_install_packages "${DUEL_FUZZ_PACKAGES[@]}" || return 1
  cmake -S "$DUEL_ROOT" -B "$dir" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUEL_FUZZ=ON -DDUEL_TESTS=OFF -DDUEL_BENCH=OFF >/dev/null || return 1
  cmake --build "$dir" --target fuzz_targets -j "$(nproc 2>/dev/null || echo 2)" || return 1

  local found=0 program name corpus findings log inputs status runs options line words
  local summary=()
  for program in "$dir"/fuzz/fuzz_*; do
    [ -x "$program" ] || continue
    name=${program##*/fuzz_}
    corpus="$dir/corpus/$name"
    findings="$dir/findings/$name"
    log="$dir/findings/$name.log"
    mkdir -p "$corpus" "$findings"
    inputs=("$DUEL_ROOT/fuzz/$name/seeds")
    [ -d "$DUEL_ROOT/fuzz/$name/regressions" ] && inputs+=("$DUEL_ROOT/fuzz/$name/regressions")
    if [ -f "$DUEL_ROOT/fuzz/$name/content" ]; then
      while read -r line; do
        case "$line" in "" | "#"*) ;; *) inputs+=("$DUEL_ROOT/$line") ;; esac
      done <"$DUEL_ROOT/fuzz/$name/content"
    fi
    options=()
    if [ -f "$DUEL_ROOT/fuzz/$name/options" ]; then
      while read -r line; do
        case "$line" in "" | "#"*) ;; *) read -ra words <<<"$line"; options+=("${words[@]}") ;; esac
      done <"$DUEL_ROOT/fuzz/$name/options"
    fi
    echo "fuzzing $name for $seconds s"
    status=0
    ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1} \
      "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "${options[@]}" \
      -artifact_prefix="$findings/" "$corpus" "${inputs[@]}" >"$log" 2>&1 || status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    if [ "$status" -eq 0 ]; then
      summary+=("$name: ${runs:-?} runs, $(ls "$corpus" | wc -l) inputs in the corpus, no finding")
    else
      found=1
      summary+=("$name: FINDING (exit $status): $(ls -t "$findings" | head -1 | sed "s|^|$findings/|"), log $log")
    fi
  done
  printf '%s\n' "${summary[@]}"
  return $found
}
