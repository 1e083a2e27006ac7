#!/usr/bin/env bash
# Window changes keep the game running with its textures: a window resized in the menu
# (the menu goes on at the new size, still textured), a resolution applied in the menu's
# video screen (the window takes the chosen mode, counted from the smallest as listed), a
# window resized during a level (the level goes on, textured), and the menu after it.
set -u
brelix=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build=$(cd "$2" && pwd)
cd "$build"
source "$(dirname "${BASH_SOURCE[0]}")/game_session.sh"
begin_session resize
write_prefs resolution 0

# textured FILE WHAT: a drawn, textured picture is neither flat nor black.
textured() {
  local spread
  spread=$(/usr/bin/convert "$1" -colorspace Gray -format '%[fx:int(standard_deviation*255)]' info:)
  echo "$2: $(/usr/bin/identify -format '%wx%h' "$1"), brightness $(brightness "$1"), spread $spread"
  [ "$spread" -ge 8 ] || fail "$2: flat picture (spread $spread)"
}

# has_texture FILE: the picture is not flat (quietly, for wait_picture).
has_texture() {
  [ "$(/usr/bin/convert "$1" -colorspace Gray -format '%[fx:int(standard_deviation*255)]' info:)" -ge 8 ]
}

# wait_size SIZE: until the window has that size.
wait_size() {
  for _ in $(seq 1 50); do
    [ "$(window_size)" = "$1" ] && return 0
    sleep 0.1
  done
  [ "$(window_size)" = "$1" ]
}

start_game resize || exit 1
wait_for "^Loading level data/level1.txt$" 1 20 || fail "level 1 not preloaded"
list=$(grep -E '^"[0-9]+ x [0-9]+"(,"[0-9]+ x [0-9]+")*$' "$game_out" | head -n 1)
first=$(echo "$list" | awk -F, '{print $1}' | tr -d '" ')
second=$(echo "$list" | awk -F, '{print $2}' | tr -d '" ')
echo "modes: $list"
wait_size "$first" || fail "window $(window_size), not the smallest mode $first"
keys x

timeout 5 xdotool windowsize "$game_window" 640 400
wait_for "^SDL_VIDEORESIZE$" 1 10 || fail "the menu did not see the resize"
wait_size 640x400 || fail "window $(window_size) after the resize"
wait_picture "$work/menu-resized.png" has_texture
textured "$work/menu-resized.png" "menu after the resize"
grep -q "Failed to create window" "$game_out" && fail "the new size could not be set"

# Options (second item), Video (its fourth item): Resolution steps to the second mode,
# Apply (third item) sets it.
if [ -n "$second" ]; then
  keys Down Return Down Down Down Return Return
  wait_for "^modified key:resolution value:1$" 1 10 || fail "the resolution chooser did not write its preference"
  keys Down Down Return
  find_window || fail "no window after Apply"
  wait_size "$second" || fail "window $(window_size) after Apply, not $second"
  wait_picture "$work/menu-mode.png" has_texture
  textured "$work/menu-mode.png" "menu in the applied mode"
  # Back twice, Play.
  keys Escape Escape Up Return
else
  echo "a single mode: no resolution to apply"
  keys Return
fi

wait_for "^Playing data/level1.txt$" 1 10 || fail "Play did not start level 1"
level_running || fail "level 1 does not run"
timeout 5 xdotool windowsize "$game_window" 700 420
wait_size 700x420 || fail "window $(window_size) after the resize in the level"
keys p
wait_picture "$work/level-resized.png" has_texture
textured "$work/level-resized.png" "level after the resize"
keys p
leave_level
wait_picture "$work/menu-after.png" has_texture
textured "$work/menu-after.png" "menu after the level"
point_at_item 2
keys Return
wait_exit 20 || fail "not ended through the menu's Quit (status $game_status)"
show_output resize
exit $failed
