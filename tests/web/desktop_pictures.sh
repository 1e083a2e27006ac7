#!/usr/bin/env bash
# The desktop game's pictures of the moments the browser test looks at, taken the way the
# whole-game tests take theirs (xdotool under an X server of its own): menu.png, the main
# menu once the intro is over; landed.png, level 1 paused at once after its landing (the
# fly-by played out, no key touched in between). Called with the binary, its build folder,
# the folder for the pictures and the window size (WIDTHxHEIGHT, one of the game's modes).
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
brelix=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build=$(cd "$2" && pwd)
out=$(mkdir -p "$3" && cd "$3" && pwd)
size=$4
cd "$build"
source "$here/../program/game_session.sh"
begin_session webdesktop

give_up() {
  fail "$1"
  show_output desktop
  exit 1
}

# The resolution preference is an index into the mode list the game prints, smallest first.
write_prefs
start_game modes -- --window
wait_for '^"[0-9]+ x [0-9]+"' 1 30 || give_up "no mode list"
index=$(grep -m1 -E '^"[0-9]+ x [0-9]+"' "$game_out" | tr ',' '\n' |
  grep -nxF "\"${size%x*} x ${size#*x}\"" | cut -d: -f1)
[ -n "$index" ] || give_up "no mode of $size"
stop_game

# The menu is dark where the intro before it is bright.
dark() {
  [ "$(brightness "$1")" -lt 45 ]
}
write_prefs resolution $((index - 1))
start_game desktop -- --window
wait_for "^Level data/level1.txt ready$" 1 30 || give_up "level 1 not preloaded"
[ "$(window_size)" = "$size" ] || give_up "the window is $(window_size), not $size"
keys x
wait_picture "$out/menu.png" dark 20 || give_up "no menu picture"
keys Return
wait_for "^Playing data/level1.txt$" 1 20 || give_up "Play did not start level 1"
wait_for "^Landed$" 1 120 || give_up "no landing in level 1"
keys p
wait_for "^Paused at " 1 20 || give_up "no pause after the landing"
shot "$out/landed.png" || give_up "no picture of the pause"
grep -m1 "^Paused at " "$game_out" >"$out/landed.txt"
exit "$failed"
