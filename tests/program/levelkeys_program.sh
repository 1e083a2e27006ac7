#!/usr/bin/env bash
# The keys of a level as a player presses them, in a window: pause and resume, the
# particles (F1), the detail texture (F2), fog on and off and its density, the time-scale
# keys, the music key and the right mouse button, which retitles the window. The level
# goes on drawing through all of them, and F4 still completes it: level 2 follows, titled
# "Brelix" again.
set -u
brelix=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build=$(cd "$2" && pwd)
cd "$build"
source "$(dirname "${BASH_SOURCE[0]}")/game_session.sh"
begin_session levelkeys
write_prefs resolution 0

# drawn FILE WHAT: the level is still drawn, textured and with its sky.
drawn() {
  local spread black
  spread=$(/usr/bin/convert "$1" -colorspace Gray -format '%[fx:int(standard_deviation*255)]' info:)
  black=$(black_share "$1")
  echo "$2: spread $spread, black share $black"
  [ "$spread" -ge 8 ] || fail "$2: flat picture (spread $spread)"
  awk -v b="$black" 'BEGIN { exit !(b < 0.05) }' || fail "$2: black where the level should be (share $black)"
}

alive() {
  kill -0 "$game_pid" 2>/dev/null || { fail "the game ended after $1"; show_output levelkeys; exit 1; }
}

# is_drawn FILE: the same test, quietly, for wait_picture.
is_drawn() {
  local spread
  spread=$(/usr/bin/convert "$1" -colorspace Gray -format '%[fx:int(standard_deviation*255)]' info:)
  [ "$spread" -ge 8 ] && awk -v b="$(black_share "$1")" 'BEGIN { exit !(b < 0.05) }'
}

start_game levelkeys || exit 1
wait_for "^Loading level data/level1.txt$" 1 20 || fail "level 1 not preloaded"
keys x Return
wait_for "^Playing data/level1.txt$" 1 10 || fail "Play did not start level 1"
# Held until the level has taken it: the fly-by ends.
key_down Escape
wait_for "^Fly-by over$" 1 30 || fail "Escape held did not end the fly-by"
key_up Escape

keys p
wait_picture "$work/paused.png" is_drawn
alive "p"
drawn "$work/paused.png" "paused"
keys F1 F2 n
keys p
# The right click, sent after the keys, retitles the window once the level has taken them.
timeout 5 xdotool mousemove --window "$game_window" 100 100 click 3
wait_title " Brelix " 30 || fail "a right click did not retitle the window"
alive "F1, F2, n and the right click"
wait_picture "$work/keys.png" is_drawn
drawn "$work/keys.png" "particles, no detail, no fog"

keys n F2 equal equal equal minus minus minus minus minus bracketleft bracketright m m
alive "the fog, time-scale and music keys"

keys F4
wait_for "^Playing data/level2.txt$" 1 30 || fail "F4 did not lead to level 2 after the keys"
wait_title "Brelix" 30 || fail "level 2 did not title its window \"Brelix\""
wait_picture "$work/level2.png" is_drawn
drawn "$work/level2.png" "level 2"
show_output levelkeys
exit $failed
