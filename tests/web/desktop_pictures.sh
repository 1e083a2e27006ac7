#!/usr/bin/env bash
# The desktop game's pictures of the moments the browser test looks at, taken the way the
# whole-game tests take theirs (xdotool under an X server of its own): menu.png, the main
# menu once the intro is over; landed.png, level 1 paused at once after its landing (the
# fly-by played out, no key touched in between; a moment later if a hit veiled it), and
# landed.txt, the pause line. Called with the binary, its build folder, the folder for the
# pictures and the window size (WIDTHxHEIGHT, one of the game's modes).
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
brelix=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build=$(cd "$2" && pwd)
out=$(mkdir -p "$3" && cd "$3" && pwd)
size=$4
cd "$build"
source "$here/../program/game_session.sh"
source "$here/desktop_mode.sh"
begin_session webdesktop

give_up() {
  fail "$1"
  show_output desktop
  exit 1
}

index=$(desktop_mode_index "$size") || give_up "no mode of $size"

# The menu is dark where the intro before it is bright.
dark() {
  [ "$(brightness "$1")" -lt 45 ]
}
# A hit veils the picture red: more red than green, where the level has less.
unveiled() {
  /usr/bin/convert "$1" -format '%[fx:mean.r < mean.g ? 1 : 0]' info: | grep -qx 1
}
write_prefs resolution "$index"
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
# A shot that hit the player in the descent veils the picture red for a moment: resumed
# until the veil has gone, paused again.
if ! unveiled "$out/landed.png"; then
  keys p
  wait_picture "$out/landed.png" unveiled 30 || give_up "the red veil of a hit stays"
  keys p
  wait_for "^Paused at " 2 20 || give_up "no second pause after the landing"
  shot "$out/landed.png" || give_up "no picture of the pause"
fi
grep -m1 "^Paused at " "$game_out" >"$out/landed.txt"
exit "$failed"
