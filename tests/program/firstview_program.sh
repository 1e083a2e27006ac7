#!/usr/bin/env bash
# The first view of play looks ahead, level, whatever the mouse did before the player took
# control: large motions in the menu and during the fly-by, and a hand still on the mouse
# while the player descends.
set -u
brelix=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build=$(cd "$2" && pwd)
cd "$build"
source "$(dirname "${BASH_SOURCE[0]}")/game_session.sh"
begin_session firstview
write_prefs resolution 0

give_up() {
  fail "$1"
  show_output firstview
  exit 1
}

# move_about: pointer motion of a restless hand, ending where it started.
move_about() {
  local i
  for i in $(seq 1 6); do
    timeout 5 xdotool mousemove_relative -- 0 -70
    timeout 5 xdotool mousemove_relative -- "$1" 0
  done
}

start_game firstview || exit 1
wait_for "^Level data/level1.txt ready$" 1 30 || give_up "level 1 not preloaded"
keys x
timeout 5 xdotool mousemove --window "$game_window" 300 500
move_about 50
point_at_item 0
timeout 5 xdotool click 1
wait_for "^Playing data/level1.txt$" 1 20 || give_up "Play did not start level 1"
level_running || give_up "level 1 does not run"
move_about 50
move_about -50
key_down Escape
wait_for "^Fly-by over$" 1 30 || give_up "Escape held did not end the fly-by"
key_up Escape
move_about 30
wait_for "^Landed$" 1 60 || give_up "no landing in level 1"
wait_for "^View pitch " 1 10 || give_up "no view pitch after the landing"
pitch=$(grep -m1 -E '^View pitch ' "$game_out" | awk '{print $3}')
[ "$pitch" = "0.0" ] || fail "the view after the landing is pitched by $pitch degrees"
keys Escape
wait_for "^Level data/level1.txt ready$" 2 30 || fail "Escape after the landing did not return to the menu"
[ "$failed" -eq 0 ] || show_output firstview
exit "$failed"
