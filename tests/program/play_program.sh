#!/usr/bin/env bash
# A game as a player plays it, in a window: Play starts the preloaded level 1 with its sky;
# F4 completes it and level 2 follows with the same options; Escape held skips the
# fly-by, Escape after the landing ends the level and the menu returns with a fresh
# level 1; the menu's Quit item saves the top score of the options record.
set -u
brelix=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build=$(cd "$2" && pwd)
cd "$build"
source "$(dirname "${BASH_SOURCE[0]}")/game_session.sh"
begin_session play
write_prefs topscore 4321

start_game play || exit 1
wait_for "^Loading level data/level1.txt$" 1 20 || fail "level 1 not preloaded"
# The first key ends the intro, the first item is Play.
keys x Return
wait_for "^Playing data/level1.txt$" 1 10 || fail "Play did not start level 1"

# Paused, the level shows its ship from above with the sky box around: nothing of the
# window is left black.
with_sky() {
  awk -v b="$(black_share "$1")" 'BEGIN { exit !(b < 0.005) }'
}
level_running || fail "level 1 does not run"
keys p
wait_picture "$work/level1.png" with_sky
black=$(black_share "$work/level1.png")
echo "level 1 paused: black share $black"
with_sky "$work/level1.png" || fail "level 1 without its sky (black share $black)"
keys p

keys F4
wait_for "^Loading level data/level2.txt$" 1 30 || fail "F4 did not lead to level 2"
wait_for "^Playing data/level2.txt$" 1 20 || fail "level 2 not played"
[ "$(count_lines '^Loading level data/level1.txt$')" -eq 1 ] || fail "level 1 loaded again before the menu"

# Escape during the fly-by and the landing does not end the level; held, it ends the
# fly-by; after the landing it does.
leave_level
grep -q "^Loading level data/level3.txt$" "$game_out" && fail "level 3 loaded after an abandoned level 2"

# Back in the menu: the pointer over Quit, then Return.
point_at_item 2
keys Return
wait_exit 20 || fail "not ended through the menu's Quit (status $game_status)"
show_output play
grep -qxF "modified key:topscore value:4321" "$game_out" || fail "top score not saved on quit"
grep -qxF "topscore = 4321" "$prefs" || fail "top score not in the file: $(cat "$prefs")"
exit $failed
