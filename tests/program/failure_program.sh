#!/usr/bin/env bash
# What the game does when something it needs is not fit to use: no screen, or a menu file
# it cannot read, stops it with a message and status 1; a level file that does not give a
# playable level is named and the menu comes back, level 1 at the start of play as well as
# level 2 after a completed level 1; the game then still quits normally.
set -u
brelix=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build=$(cd "$2" && pwd)
cd "$build"
source "$(dirname "${BASH_SOURCE[0]}")/game_session.sh"
begin_session failure
write_prefs

# game_folder NAME: a folder whose data/ is the data set (linked), run from there.
game_folder() {
  mkdir -p "$work/$1/data"
  for entry in "$build"/data/*; do
    ln -s "$entry" "$work/$1/data/$(basename "$entry")"
  done
  cd "$work/$1"
}

# No video driver: no screen.
start_plain() {
  game_out="$work/$1.out"
  shift
  env "$@" timeout 60 "$brelix" >"$game_out" 2>&1
  game_status=$?
}
start_plain noscreen SDL_VIDEODRIVER=nosuchdriver
[ "$game_status" -eq 1 ] || fail "no screen: status $game_status, not 1"
grep -qF "Brelix cannot run without its screen; the game stops" "$game_out" || fail "no screen: not said"
grep -q "^Loading level" "$game_out" && fail "no screen: a level was loaded"

# A menu file with an item of an unknown kind.
game_folder badmenu
rm data/menu.txt
sed '0,/kind = "ACTION"/s//kind = "DANCE"/' "$build/data/menu.txt" >data/menu.txt
start_plain badmenu
[ "$game_status" -eq 1 ] || fail "bad menu: status $game_status, not 1"
grep -qF "kind = '" "$game_out" || fail "bad menu: the unknown kind is not named"
grep -qF "The menu data/menu.txt cannot be used; the game stops" "$game_out" || fail "bad menu: not said"
grep -q "^Loading level" "$game_out" && fail "bad menu: a level was loaded"
cd "$build"

# No level 1: named when preloading and again when Play is chosen; the menu goes on.
game_folder nolevel1
rm data/level1.txt
start_game nolevel1 || exit 1
wait_for "^The level data/level1.txt cannot be played; back to the menu$" 1 20 || fail "missing level 1 not named"
keys x Return
wait_for "^The level data/level1.txt cannot be played; back to the menu$" 2 20 ||
  fail "missing level 1 not named again at Play"
grep -q "^Playing" "$game_out" && fail "a level that was not loaded is played"
# Still in the menu: the first item is still selected, up wraps to Quit.
keys Up Return
wait_exit 20 || fail "missing level 1: not ended through the menu (status $game_status)"
show_output nolevel1
cd "$build"

# Level 2 names a model it does not define (07: a leading 0 reads as octal, 08 would be 0): after F4 in level 1 the menu comes back.
game_folder badlevel2
rm data/level2.txt
sed '0,/model = model0[0-9]/s//model = model07/' "$build/data/level2.txt" >data/level2.txt
start_game badlevel2 || exit 1
wait_for "^Loading level data/level1.txt$" 1 20 || fail "level 1 not preloaded"
keys x Return
wait_for "^Playing data/level1.txt$" 1 10 || fail "Play did not start level 1"
level_running || fail "level 1 does not run"
keys F4
wait_for "^The level data/level2.txt cannot be played; back to the menu$" 1 30 || fail "broken level 2 not named"
wait_for "^Loading level data/level1.txt$" 2 20 || fail "no fresh level 1 after the broken level 2"
grep -q "^Playing data/level2.txt$" "$game_out" && fail "the broken level 2 is played"
grep -q "model07" "$game_out" || fail "the level's own message does not name the missing model"
point_at_item 2
keys Return
wait_exit 20 || fail "broken level 2: not ended through the menu (status $game_status)"
show_output badlevel2
cd "$build"
exit $failed
