#!/usr/bin/env bash
# A hit from behind shows the damage marker at the bottom edge, the side it came from: a
# copy of the data set whose level 1 holds one enemy and no extra ones. The player lands
# looking at the ship and turns round, so that the enemy, placed between the start point and
# the ship, and the ground it wanders on near the ship lie behind.
set -u
brelix=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build=$(cd "$2" && pwd)
cd "$build"
source "$(dirname "${BASH_SOURCE[0]}")/game_session.sh"
begin_session marker
write_prefs resolution 0

give_up() {
  fail "$1"
  show_output marker
  exit 1
}

copy="$work/copy"
mkdir -p "$copy"
cp -r "$build/data" "$copy/"
level="$copy/data/level1.txt"
sed -n '1,/^enemies$/p' "$build/data/level1.txt" >"$level"
printf '{\n\tenemy01\n\t{\n\t\tmodel = model01\n\t\tweapon = weapon01\n\t\tx_pos = 200.0\n\t\ty_pos = 200.0\n\t}\n}\nextra_enemies = 0\n' >>"$level"

# red_share FILE X% Y% W% H%: the share of strongly red pixels in that box of the picture.
red_share() {
  local size w h
  size=$(/usr/bin/identify -format '%wx%h' "$1")
  w=${size%x*}
  h=${size#*x}
  /usr/bin/convert "$1" -crop "$((w * $4 / 100))x$((h * $5 / 100))+$((w * $2 / 100))+$((h * $3 / 100))" +repage \
    -fx 'r > 0.6 && g < 0.3 && b < 0.3' -format '%[fx:mean]' info:
}

# from_behind FILE: red along the bottom edge, none along the top nor at the middle of the
# left and right edges (the full-screen flash of a hit reddens them all, and is let pass).
from_behind() {
  awk -v b="$(red_share "$1" 0 91 100 7)" -v t="$(red_share "$1" 0 1 100 7)" \
    -v l="$(red_share "$1" 0 45 5 10)" -v r="$(red_share "$1" 95 45 5 10)" \
    'BEGIN { exit !(b > 0.01 && t < 0.002 && l < 0.01 && r < 0.01) }'
}

start_game marker -- --data "$copy" || exit 1
wait_for "^Level data/level1.txt ready$" 1 30 || give_up "level 1 not preloaded"
keys x Return
wait_for "^Playing data/level1.txt$" 1 20 || give_up "Play did not start level 1"
level_running || give_up "level 1 does not run"
key_down Escape
wait_for "^Fly-by over$" 1 30 || give_up "Escape held did not end the fly-by"
key_up Escape
wait_for "^Landed$" 1 60 || give_up "no landing in level 1"
# Half a turn: half the window's width turns the view by a radian.
size=$(window_size)
step=$(( ${size%x*} * 314 / 200 / 6 ))
for _ in 1 2 3 4 5 6; do
  timeout 5 xdotool mousemove_relative -- "$step" 0
  sleep 0.1
done
# The enemy's turns come sooner at twice the pace; the level must still be running when
# the marker is seen (a Game Over leads back to the menu).
keys bracketright
seen=0
SECONDS=0
while [ "$SECONDS" -lt 240 ]; do
  [ "$(count_lines '^Level data/level1.txt ready$')" -lt 2 ] || break
  kill -0 "$game_pid" 2>/dev/null || break
  if shot "$work/marker.png" && from_behind "$work/marker.png"; then
    seen=1
    break
  fi
  sleep 0.2
done
[ "$seen" -eq 1 ] || fail "no marker at the bottom edge after a hit from behind ($SECONDS s, level 1 loaded $(count_lines '^Level data/level1.txt ready$') times)"
[ "$failed" -eq 0 ] || show_output marker
exit "$failed"
