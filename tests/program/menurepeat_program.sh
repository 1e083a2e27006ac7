#!/usr/bin/env bash
# The menu keeps its own key repeat after a level, which repeats keys far faster: Return
# held on the Sky chooser steps it about as often after a level as before the first one.
# The counts vary with the machine's load, so they are compared loosely: a level's repeat
# gives some five times as many steps.
set -u
brelix=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build=$(cd "$2" && pwd)
cd "$build"
source "$(dirname "${BASH_SOURCE[0]}")/game_session.sh"
begin_session menurepeat
write_prefs

give_up() {
  fail "$1"
  show_output menurepeat
  exit 1
}

# hold_return_on_sky: Return held 1.5 s on the Sky chooser (selected on the Graphics
# screen); steps gets the number of steps it made.
hold_return_on_sky() {
  local before marks
  before=$(count_lines '^modified key:sky value:')
  marks=$(count_lines '^terrain detail changed')
  key_down Return
  wait_for '^modified key:sky value:' $((before + 1)) 10 || { key_up Return; give_up "Return held did not step Sky"; }
  hold_on 1.5
  key_up Return
  # Terrain detail stepped after it: every repeat before has been taken once it says so.
  keys Down Return Up
  wait_for '^terrain detail changed' $((marks + 1)) 20 || give_up "Terrain detail did not step after Sky"
  steps=$(($(count_lines '^modified key:sky value:') - before))
}

start_game menurepeat || exit 1
wait_for "^Level data/level1.txt ready$" 1 30 || give_up "level 1 not preloaded"
# Options, Graphics: Sky is selected.
keys x Down Return Return
wait_for "^sky changed - now:0$" 1 10 || give_up "Graphics did not report the sky chooser"
hold_return_on_sky
first=$steps
echo "Return held 1.5 s before any level: $first steps"

# Back to the first screen, Play, and back from the level.
keys Escape Escape Up Return
wait_for "^Playing data/level1.txt$" 1 20 || give_up "Play did not start level 1"
level_running || give_up "level 1 does not run"
leave_level || give_up "level 1 not left"

# Options and Graphics find their back items selected, where Escape left them: Down wraps
# to their first items.
keys Down Return Down Return Down
hold_return_on_sky
after=$steps
echo "Return held 1.5 s after a level: $after steps"
[ "$first" -ge 2 ] || fail "the menu's key repeat did not repeat ($first steps)"
[ "$after" -le $((first * 2 + 3)) ] || fail "the key repeat after a level is the level's: $after steps against $first"

keys Escape Escape
point_at_item 2
keys Return
wait_exit 20 || fail "not ended through the menu's Quit (status $game_status)"
[ "$failed" -eq 0 ] || show_output menurepeat
exit $failed
