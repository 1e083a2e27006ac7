#!/usr/bin/env bash
# The fixed frames of one level drawn by today's code and by the baseline build (see
# tools/bench/build-baseline.sh): every picture and the game state must come out the same.
#   frames_match.sh TODAY_FRAMES BASELINE_FRAMES LEVEL_FILE [brelix_frames options]
set -uo pipefail
today=$1 baseline=$2 level=$3
shift 3
if [ ! -x "$baseline" ]; then
  echo "no baseline build (no git history): skipped"
  exit 77
fi
scratch=$(mktemp -d "${TMPDIR:-/tmp}/brelix-frames.XXXXXX")
# A server of its own: the whole-game tests measure the windows of the shared one.
source "$(dirname "${BASH_SOURCE[0]}")/../own-xvfb.sh"
cleanup() {
  stop_own_xvfb
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
unset DISPLAY
start_own_xvfb "$scratch/xvfb.log" || exit 1
args=(hash --size 400x300 --flyby-step 250 --play 60 "$@" "$level")
"$today" "${args[@]}" >"$scratch/today.all" 2>"$scratch/today.err" || { cat "$scratch/today.err"; exit 1; }
"$baseline" "${args[@]}" >"$scratch/baseline.all" 2>"$scratch/baseline.err" || { cat "$scratch/baseline.err"; exit 1; }
grep '^level=' "$scratch/today.all" >"$scratch/today"
grep '^level=' "$scratch/baseline.all" >"$scratch/baseline"
count=$(grep -c 'picture=' "$scratch/today")
if [ "$count" -lt 100 ]; then
  echo "only $count frames drawn"
  exit 1
fi
if ! cmp -s "$scratch/today" "$scratch/baseline"; then
  echo "$level: today's frames differ from the baseline's ($count frames); first differences (baseline, today):"
  diff "$scratch/baseline" "$scratch/today" | head -20
  echo "BRELIX_FRAMES_DUMP=FOLDER keeps every picture of a run to look at."
  exit 1
fi
echo "$level: $count frames and the game state as the baseline's"
