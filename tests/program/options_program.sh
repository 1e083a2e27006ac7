#!/usr/bin/env bash
# An option changed in the menu, as a player changes it: Options, Graphics, Sky switched
# off with the keyboard is written to the preferences at once and said by the game; the
# level played next draws no sky box (the clear black shows where the sky would be); after
# quitting the file still holds it, and a second run reads it back. A new difficulty
# rebuilds the preloaded level 1; closing the window in a level ends the game.
set -u
brelix=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build=$(cd "$2" && pwd)
cd "$build"
source "$(dirname "${BASH_SOURCE[0]}")/game_session.sh"
begin_session options
write_prefs

start_game options || exit 1
wait_for "^Loading level data/level1.txt$" 1 20 || fail "level 1 not preloaded"
# Intro off; Options (second item); its first item, Graphics, whose first item is Sky.
keys x Down Return Return
wait_for "^sky changed - now:0$" 1 10 || fail "entering Graphics did not report the sky chooser"
keys Return
wait_for "^modified key:sky value:1$" 1 10 || fail "the sky chooser did not write its preference"
wait_for "^sky changed - now:1$" 1 10 || fail "the sky change was not applied"
# Escape takes each screen's last item, Back, up to the main screen; Up leads from
# Options to Play.
keys Escape Escape Up Return
wait_for "^Playing data/level1.txt$" 1 10 || fail "Play did not start level 1"
[ "$(count_lines '^Loading level data/level1.txt$')" -eq 1 ] || fail "level 1 rebuilt for a sky change"

# without_sky FILE: the clear colour shows where the sky would be.
without_sky() {
  awk -v b="$(black_share "$1")" 'BEGIN { exit !(b > 0.01) }'
}
level_running || fail "level 1 does not run"
keys p
wait_picture "$work/nosky.png" without_sky
black=$(black_share "$work/nosky.png")
echo "level 1 paused without sky: black share $black"
awk -v b="$black" 'BEGIN { exit !(b > 0.01) }' || fail "a sky is drawn (black share $black)"

# Resumed, Escape held ends the fly-by, Escape after the landing ends the level.
keys p
leave_level
point_at_item 2
keys Return
wait_exit 20 || fail "not ended through the menu's Quit (status $game_status)"
show_output options
grep -qxF "sky = 1" "$prefs" || fail "sky off not kept in the file: $(cat "$prefs")"

# The next run starts with the sky off. A new difficulty there (Options, Game, its first
# item) has level 1 built again before play.
start_game second || exit 1
wait_for "^Loading level data/level1.txt$" 1 20 || fail "second run: level 1 not preloaded"
keys x Down Return Down Down Return Return
wait_for "^difficulty changed - now:1$" 1 10 || fail "second run: the difficulty change was not applied"
keys Escape Escape Up Return
wait_for "^Playing data/level1.txt$" 1 10 || fail "second run: Play did not start level 1"
[ "$(count_lines '^Loading level data/level1.txt$')" -eq 2 ] || fail "second run: level 1 not rebuilt for the difficulty"
level_running || fail "second run: level 1 does not run"
keys p
wait_picture "$work/nosky2.png" without_sky
black=$(black_share "$work/nosky2.png")
echo "second run, level 1 paused: black share $black"
awk -v b="$black" 'BEGIN { exit !(b > 0.01) }' || fail "second run: a sky is drawn (black share $black)"
# Closing the window in a level quits the game, without the menu in between.
ready=$(count_lines '^Level data/level1.txt ready$')
kill -TERM "$game_pid"
wait_exit 20 || fail "second run: not ended by closing (status $game_status)"
[ "$(count_lines '^Level data/level1.txt ready$')" -eq "$ready" ] || fail "second run: closing went back to the menu"
show_output second
exit $failed
