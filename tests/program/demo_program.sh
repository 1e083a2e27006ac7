#!/usr/bin/env bash
# A game of level 1 recorded while xdotool plays it (fly-by skipped, walking, turning,
# firing, a pause), then played back: a timedemo run and a replay in a window end in the
# same digest, the timedemo prints its figures, a digest can be taken at a given frame,
# the fast picture plays it to the same state, the player's preferences stay as they were,
# and against a changed level file the recording is refused.
set -u
brelix=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build=$(cd "$2" && pwd)
cd "$build"
source "$(dirname "${BASH_SOURCE[0]}")/game_session.sh"
source "$(dirname "${BASH_SOURCE[0]}")/demo_steps.sh"
begin_session demo
write_prefs
demo="$work/level1.demo"

start_game record -- --record "$demo" || exit 1
wait_for "^Level data/level1.txt ready$" 1 30 || fail "level 1 not preloaded"
play_level1
press w 1
timeout 5 xdotool mousemove_relative -- 40 -10
keys ctrl ctrl Left
press d 0.5
keys p
keys p
leave_level
quit_game
grep -q "^F [0-9]* [0-9a-f]*$" "$demo" || { show_output record; fail "no frames in the recording"; exit 1; }
frames=$(grep -c "^F " "$demo")
echo "recorded $frames frames"

# The player's own preferences, as a playback must leave them.
write_prefs fog 1 topscore 77
before=$(cat "$prefs")

play() {  # play NAME ARG...: the game's output into $work/NAME.out, its status into $status
  local name=$1
  shift
  timeout 200 "$brelix" "$@" >"$work/$name.out" 2>&1
  status=$?
}
timedemo_line='^timedemo frames=[0-9]+ seconds=[0-9.]+ fps_mean=[0-9.]+ fps_1pct_low=[0-9.]+ longest_ms=[0-9.]+ median_ms=[0-9.]+ first_flyby_ms=[0-9.]+$'
# played NAME: the playback ended well, without parting from the recording.
played() {
  [ "$status" -eq 0 ] || { cat "$work/$1.out"; fail "$1 ended with status $status"; }
  grep -F "Play parts" "$work/$1.out" && fail "$1 parted from the recording"
}
play timedemo --timedemo "$demo" --digest "$work/end1.txt"
played timedemo
grep -E "$timedemo_line" "$work/timedemo.out" || fail "the timedemo printed no figures"
grep -E "^timedemo .* first_flyby_ms=0\.0$" "$work/timedemo.out" && fail "the level's first frame was not timed"
play replay --replay "$demo" --digest "$work/end2.txt"
played replay
[ -s "$work/end1.txt" ] || fail "the timedemo wrote no digest"
cmp "$work/end1.txt" "$work/end2.txt" || fail "two playbacks of one recording end in different states"
# The fast picture changes pictures only: the same recording plays to the same state.
play fast --timedemo "$demo" --fast --digest "$work/end3.txt"
played fast
grep -qxF "Quality for this run: fast" "$work/fast.out" || fail "--fast did not choose the fast picture"
cmp "$work/end1.txt" "$work/end3.txt" || fail "the fast picture played the recording to another state"
grep -q "^camera " "$work/end1.txt" || fail "the digest holds no camera: $(head -5 "$work/end1.txt")"

middle=$((frames / 2))
play middle --timedemo "$demo" --digest "$work/middle.txt" --digest-at "$middle"
played middle
grep -qxF "Digest of frame $middle written to $work/middle.txt" "$work/middle.out" ||
  fail "the digest not taken at frame $middle"
cmp -s "$work/middle.txt" "$work/end1.txt" && fail "the digest of frame $middle is the end's"
[ "$(cat "$prefs")" = "$before" ] || fail "a playback changed the player's preferences: $(cat "$prefs")"

# The same data but for one level file.
mkdir -p "$work/changed"
cp -rs "$build/data" "$work/changed/data"
rm "$work/changed/data/level1.txt"
{ cat "$build/data/level1.txt"; echo; } >"$work/changed/data/level1.txt"
play changed --data "$work/changed" --timedemo "$demo"
[ "$status" -eq 2 ] || fail "a recording against a changed level file played (status $status)"
grep -F "the level file data/level1.txt has changed since" "$work/changed.out" ||
  { cat "$work/changed.out"; fail "no message naming the changed level file"; }
exit $failed
