#!/usr/bin/env bash
# The playtest robot plays short runs of level 1 with all three policies and prints a well-formed
# summary line per row; the same seed played twice comes to the same run.
set -u
brelix=$1
build=$(cd "$2" && pwd)
source "$(dirname "$0")/game_session.sh"
begin_session bot
bot="$build/tools/brelix-bot"
[ -x "$bot" ] || { echo "FAIL: no $bot"; exit 1; }
cd "$build"

export SDL_AUDIODRIVER=dummy
if ! "$bot" --levels 1 --difficulties 0 --seeds 1 --cap 2 -j 2 >"$work/table.out" 2>"$work/table.err"; then
  fail "brelix-bot failed"
  cat "$work/table.err"
fi
for policy in moving standing careful; do
  grep -Eq "^bot level=1 difficulty=0 policy=$policy runs=1 survival_median_s=[0-9]+\.[0-9] shields_median=[0-9]+(\.[0-9])? completed=[01]/1$" \
    "$work/table.out" || fail "no summary line for the $policy policy"
  grep -Eq "^\| 1 \| 0 \| $policy \| 1 \| " "$work/table.out" || fail "no table row for the $policy policy"
done

# Twice the same seed: the robot holds the clock and the input, so nothing may differ.
"$bot" --levels 1 --difficulties 0 --policies moving --seeds 1 --first-seed 3 --cap 3 -j 1 >/dev/null 2>"$work/first.err"
"$bot" --levels 1 --difficulties 0 --policies moving --seeds 1 --first-seed 3 --cap 3 -j 1 >/dev/null 2>"$work/second.err"
first=$(grep '^run ' "$work/first.err")
second=$(grep '^run ' "$work/second.err")
[ -n "$first" ] || fail "no run line: $(cat "$work/first.err")"
[ "$first" = "$second" ] || fail "the same seed played differently: '$first' and '$second'"

if [ "$failed" -ne 0 ]; then
  cat "$work/table.out"
  exit 1
fi
echo "PASS"
