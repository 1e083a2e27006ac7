#!/usr/bin/env bash
# The controls as a player changes them: forward bound to i on the Controls screens moves
# the player and w no longer does; a second run reads the binding back from the file, and
# there the highest mouse sensitivity turns the view twice as far for the same motion. The
# level tells where the player stands and looks whenever it is paused.
set -u
brelix=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build=$(cd "$2" && pwd)
cd "$build"
source "$(dirname "${BASH_SOURCE[0]}")/game_session.sh"
begin_session controls
write_prefs resolution 0

give_up() {
  fail "$1"
  show_output controls
  exit 1
}

# walk KEY: the key held a while after a pause line, then paused again; the distance into
# $result (not printed: the pause count must outlive the call).
pauses=0
walk() {
  local before after
  before=$(paused_line "$pauses")
  keys p
  key_down "$1"
  hold_on 1.5
  key_up "$1"
  keys p
  pauses=$((pauses + 1))
  after=$(paused_line "$pauses")
  result=$(moved "$before" "$after")
}

# turn: the same mouse motion in small steps, then paused twice, so that a whole frame has
# taken it; the degrees turned into $result.
turn() {
  local before after
  before=$(paused_line "$pauses")
  keys p
  for _ in $(seq 1 10); do
    timeout 5 xdotool mousemove_relative -- 8 0
  done
  keys p p p
  pauses=$((pauses + 2))
  after=$(paused_line "$pauses")
  result=$(turned "$before" "$after")
}

# land: from the menu into play, the fly-by skipped, paused once after the landing.
land() {
  wait_for "^Playing data/level1.txt$" 1 20 || give_up "Play did not start level 1"
  level_running || give_up "level 1 does not run"
  key_down Escape
  wait_for "^Fly-by over$" 1 30 || give_up "Escape held did not end the fly-by"
  key_up Escape
  wait_for "^Landed$" 1 60 || give_up "no landing in level 1"
  keys p
  pauses=1
}

start_game controls || exit 1
wait_for "^Level data/level1.txt ready$" 1 30 || give_up "level 1 not preloaded"
# Intro off; Options; Controls (its fifth item); Movement keys; Forward waits for a key.
keys x Down Return Down Down Down Down Return Return Return
keys i
wait_for "^key_forward bound to I$" 1 10 || give_up "forward was not bound to i"
grep -qxF "key_forward = 105" "$prefs" || fail "the binding is not in the file: $(cat "$prefs")"
# Back to the main screen, whose Options item is selected; Play above it.
keys Escape Escape Escape Up Return
land
walk w
old=$result
walk i
new=$result
echo "w walked $old, i walked $new"
awk -v d="$old" 'BEGIN { exit !(d < 1) }' || fail "w still moves the player ($old)"
awk -v d="$new" 'BEGIN { exit !(d > 100) }' || fail "i does not move the player forward ($new)"
turn
normal=$result
echo "at the normal sensitivity the motion turned the view by $normal degrees"
stop_game

# The second run: the binding read back, the sensitivity at its highest step.
echo "mousesensitivity = 4" >>"$prefs"
start_game second || exit 1
wait_for "^Level data/level1.txt ready$" 1 30 || give_up "second run: level 1 not preloaded"
keys x Return
land
walk i
again=$result
echo "second run: i walked $again"
awk -v d="$again" 'BEGIN { exit !(d > 100) }' || fail "second run: the binding was not read back ($again)"
turn
high=$result
echo "at the highest sensitivity the same motion turned the view by $high degrees"
awk -v n="$normal" -v h="$high" 'BEGIN { r = h / n; exit !(n < -3 && r > 1.7 && r < 2.3) }' ||
  fail "sensitivity 2 against 1 turned $high against $normal degrees"
[ "$failed" -eq 0 ] || show_output controls
exit "$failed"
