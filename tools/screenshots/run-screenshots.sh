#!/usr/bin/env bash
# The README's pictures, played in the real game under its own Xvfb: the menu, its Controls
# screen, each level's
# landscape (its fly-by paused and the view backed away from the ship), combat with the HUD and Game Over on level 1 (walking
# into the central shield until the life is gone), Level Complete (F4) on level 2. Writes OUT (docs/screenshots
# by default) as 1280 x 720 PNG files of a 1280 x 720 window, the 16:9 size software centres
# ask for. Not a test.
#   tools/screenshots/run-screenshots.sh BUILD_DIR [OUT]
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "${1:?usage: run-screenshots.sh BUILD_DIR [OUT]}" && pwd) || exit 1
out=${2:-$here/../../docs/screenshots}
mkdir -p "$out" && out=$(cd "$out" && pwd)
brelix="$build/brelix"
[ -x "$brelix" ] || { echo "run-screenshots: no $brelix (build it first)" >&2; exit 1; }
cd "$build"
source "$here/../../tests/program/game_session.sh"
begin_session screenshots
ls /dev/snd/pcmC* >/dev/null 2>&1 || export SDL_AUDIODRIVER=dummy
# Window mode at 1280 x 720 (the seventh mode of the list of the X server of begin_session),
# frame rate hidden.
write_prefs resolution 6 fpsdisplay 1

die() {
  echo "run-screenshots: $*" >&2
  exit 1
}

# keep NAME: the window now, as OUT/NAME.png.
keep() {
  shot "$work/$1.png" || die "no picture of the window for $1"
  /usr/bin/convert "$work/$1.png" -alpha off -strip -define png:compression-level=9 "$out/$1.png" ||
    die "could not write $out/$1.png"
  echo "screenshot: $out/$1.png"
}

# veiled FILE: the picture lies under the Game Over veil: at least half red over the scene,
# it is bright in red and leaves few pixels (the texts) with more than half green, where the
# sky and the shield ahead have plenty; the red flash of a hit only adds light.
veiled() {
  local means
  means=$(/usr/bin/convert "$1" \( +clone -channel G -separate -threshold 52% \) \
    -format '%[fx:u[0].mean.r] %[fx:u[1].mean] ' info: 2>/dev/null | cut -d' ' -f1,2) || return 1
  awk -v m="$means" 'BEGIN { split(m, v, " "); exit !(v[1] > 0.3 && v[2] < 0.10) }'
}

# overview NAME: pauses the opening fly-by, stops the view's turn and backs it away from the
# ship (each Down press is 8 units) for the whole landscape, keeps the picture.
overview() {
  keys p
  sleep 0.5
  keys space
  timeout 5 xdotool windowfocus --sync "$game_window"
  timeout 60 xdotool key --repeat 190 --delay 15 Down
  sleep 1
  keep "$1"
}

start_game screenshots || die "the game did not start"
[ "$(window_size)" = "1280x720" ] ||
  die "the window is $(window_size), not 1280x720: mode 6 of $(grep -m 1 '^"[0-9]' "$game_out")"
wait_for "^Loading level data/level1.txt$" 1 60 || die "level 1 was not preloaded"
# The first key ends the intro; the pointer rests on Play.
keys x
sleep 1.5
point_at_item 0
keep menu
timeout 5 xdotool mousemove 0 0

# Options, Controls, Movement keys: the keys a player can bind; then back to the first screen.
keys Down Return Down Down Down Down Return Return
sleep 1.5
keep controls
keys Escape Escape Escape Up
sleep 1

# The pointer has left Play: the arrows choose it again for Return.
keys Down Up Return
wait_for "^Playing data/level1.txt$" 1 60 || die "level 1 did not start"
level_running || die "level 1 does not take keys"
overview level1
# Resuming ends the fly-by; the player lands looking ahead at the ship.
keys p
wait_last '^(Playing .*|Landed)$' "Landed" 60 || die "no landing on level 1"
sleep 0.5
timeout 5 xdotool windowfocus --sync "$game_window"
timeout 5 xdotool keydown Control_L
sleep 1.2
keep combat
timeout 5 xdotool keyup Control_L

# Walk on into the central shield: every bump costs a life point.
timeout 5 xdotool keydown w
over=0
for _ in $(seq 1 240); do
  # An uncompressed probe: a PNG of the whole window takes long enough to miss the veil.
  shot "$work/probe.bmp"
  veiled "$work/probe.bmp" && { over=1; break; }
  sleep 0.25
done
timeout 5 xdotool keyup w
[ "$over" -eq 1 ] || die "no Game Over after a minute of walking into the central shield"
keep gameover

# A second game: level 1 completed during its fly-by (F4); level 2 completed from its paused
# overview and resumed, the veil over the start of the descent; level 3.
wait_for "^Loading level data/level1.txt$" 2 60 || die "the menu did not come back after Game Over"
sleep 1
keys Return
wait_for "^Playing data/level1.txt$" 2 60 || die "level 1 did not start again"
level_running || die "level 1 does not take keys"
keys F4
wait_for "^Playing data/level2.txt$" 1 60 || die "level 2 did not start"
level_running || die "level 2 does not take keys"
overview level2
keys F4 p
sleep 0.6
keep complete
wait_for "^Playing data/level3.txt$" 1 60 || die "level 3 did not start"
level_running || die "level 3 does not take keys"
overview level3
du -ch "$out"/*.png | tail -n 1
exit 0
