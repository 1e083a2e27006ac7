#!/usr/bin/env bash
# The fixed frames of one level drawn by today's code and by the baseline build (see
# tools/bench/build-baseline.sh): every picture and the game state must come out the same.
# With BASELINE_FRAMES the word "reference", today's frames are drawn again while the
# benchmark's reference renderer records and plays back each one (brelix_frames --reference):
# the game state must be that of the plain run, and every played-back picture the game's own
# but for its blended quads, which llvmpipe cuts along the other diagonal when a display list
# draws them: at most 1 pixel in 1000, by at most 16 levels.
#   frames_match.sh TODAY_FRAMES BASELINE_FRAMES|reference LEVEL_FILE [brelix_frames options]
set -uo pipefail
today=$1 baseline=$2 level=$3
shift 3
other=()
if [ "$baseline" = reference ]; then
  baseline=$today
  other=(--reference)
elif [ ! -x "$baseline" ]; then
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
"$baseline" "${args[0]}" "${other[@]}" "${args[@]:1}" >"$scratch/baseline.all" 2>"$scratch/baseline.err" || { cat "$scratch/baseline.err"; exit 1; }
# The reference's run prints no picture hashes: only the game states compare.
only='^level='
[ ${#other[@]} -gt 0 ] && only='^level=.* state='
grep "$only" "$scratch/today.all" >"$scratch/today"
grep "$only" "$scratch/baseline.all" >"$scratch/baseline"
count=$(grep -c 'picture=' "$scratch/today.all")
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
if [ ${#other[@]} -gt 0 ]; then
  # 400 x 300 pixels a picture.
  if ! awk -v limit=120 '
      / reference=/ { n++ }
      / reference=same/ { same++ }
      / reference=differs/ {
        split($0, f, /pixels=| largest=/); p = f[2] + 0; d = f[3] + 0
        if (p > most) most = p
        if (d > worst) worst = d
        if (p > limit || d > 16) { print "played back apart from the game beyond the tolerance: " $0; bad = 1 }
      }
      END {
        if (n == 0) { print "no played-back pictures"; exit 1 }
        printf "reference: %d of %d pictures the same, the others at most %d pixels apart by at most %d levels\n", same, n, most, worst
        exit bad
      }' "$scratch/baseline.all"; then
    exit 1
  fi
  echo "$level: $count frames and the game state as without the reference"
else
  echo "$level: $count frames and the game state as the baseline's"
fi
