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
# A server of its own (the whole-game tests measure the windows of the shared one), on a
# display number the server picks itself, so that tests starting together never share one.
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb=$!
for _ in $(seq 1 300); do
  [ -s "$scratch/display" ] && grep -q '^[0-9]' "$scratch/display" && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.1
done
grep -q '^[0-9]' "$scratch/display" || { echo "Xvfb did not start:"; cat "$scratch/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n 1 "$scratch/display")"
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
