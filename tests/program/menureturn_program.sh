#!/usr/bin/env bash
# Back in the menu after a level, Return plays again: after Escape following the landing
# and after a Game Over, with the pointer resting at the window's centre, where the level
# leaves it (no item lies there), Return starts level 1 and never quits.
set -u
brelix=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build=$(cd "$2" && pwd)
cd "$build"
source "$(dirname "${BASH_SOURCE[0]}")/game_session.sh"
source "$(dirname "${BASH_SOURCE[0]}")/demo_steps.sh"
begin_session menureturn
write_prefs

give_up() {
  fail "$1"
  show_output menureturn
  exit 1
}

# play_again N: the pointer rests at the centre (just below it on the virtual screen, so that
# no rounding takes it above), the player looks through the items with the arrows and ends
# on Play, touches the mouse, and Return starts level 1 for the Nth time.
play_again() {
  point_at 400 305
  keys Down Up Down Up Down Up
  point_at 400 305
  keys Return
  wait_for "^Playing data/level1.txt$" "$1" 20 && return 0
  # Quitting saves the top score.
  [ "$(count_lines '^modified key:topscore')" -eq 0 ] || give_up "Return in the menu after a level quit the game"
  give_up "Return in the menu after a level did not start level 1"
}

start_game menureturn || exit 1
wait_for "^Level data/level1.txt ready$" 1 30 || give_up "level 1 not preloaded"
keys x Return
wait_for "^Playing data/level1.txt$" 1 20 || give_up "Play did not start level 1"
level_running || give_up "level 1 does not run"

# Escape after the landing.
leave_level || give_up "level 1 not left"
play_again 2

# A Game Over: time sped up 64 times while the player stands, the enemies take the life.
level_running || give_up "level 1 does not run again"
key_down Escape
wait_last '^(Playing .*|Fly-by over)$' "Fly-by over" 30 || fail "Escape held did not end the fly-by"
key_up Escape
wait_last '^(Playing .*|Landed)$' "Landed" 60 || give_up "no landing"
keys bracketright bracketright bracketright bracketright bracketright bracketright
wait_for "^Level data/level1.txt ready$" 3 180 || give_up "no Game Over"
play_again 3

level_running || give_up "level 1 does not run a third time"
leave_level || give_up "level 1 not left the third time"
quit_game
[ "$failed" -eq 0 ] || show_output menureturn
exit $failed
