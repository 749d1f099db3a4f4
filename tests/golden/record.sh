#!/usr/bin/env bash
# Records the golden traces from a built duel: tests/golden/record.sh BUILD_DIR
# Run it only for a deliberate change of the game's behaviour, and say why in the commit.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
duel="$(cd "$1" && pwd)/duel"
cd "$here"
while read -r name args; do
  [ -z "$name" ] || [ "${name:0:1}" = "#" ] && continue
  # shellcheck disable=SC2086
  "$duel" --headless $args --trace "$name.jsonl" > /dev/null
done < cases.txt
