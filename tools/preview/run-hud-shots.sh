#!/usr/bin/env bash
# Pictures of the real game for judging the HUD: each level just after its landing, looking
# at the ground, at the horizon and up into the sky, and once more towards the ship with the
# particle fountain on (F1). Writes BUILD_DIR/preview/hud_levelN_*.png, one sheet per level
# (hud_levelN.png), and the menu with its pointer (hud_menu.png). Not a test: it prints what
# it wrote. Without a display it brings up its own Xvfb.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "${1:?usage: run-hud-shots.sh BUILD_DIR}" && pwd) || exit 1
brelix="$build/brelix"
[ -x "$brelix" ] || { echo "run-hud-shots: no $brelix (build it first)" >&2; exit 1; }
cd "$build"
source "$here/../../tests/program/game_session.sh"
begin_session hudshots
ls /dev/snd/pcmC* >/dev/null 2>&1 || export SDL_AUDIODRIVER=dummy
out="$build/preview"
mkdir -p "$out"
write_prefs resolution 1 fpsdisplay 1

# look DX DY: turn the eye by a mouse motion of DX, DY pixels, in steps that the game reads
# as relative motion.
look() {
  local k
  for k in 1 2 3 4; do
    timeout 5 xdotool mousemove_relative -- $(($1 / 4)) $(($2 / 4))
    sleep 0.1
  done
  sleep 0.4
}

start_game hudshots || exit 1
wait_for "^Level data/level1.txt ready$" 1 30 || { echo "run-hud-shots: no level preloaded" >&2; exit 1; }
point_at_item 0
shot "$out/hud_menu.png"
timeout 5 xdotool mousemove 0 0
# The pointer has left Play: the arrows choose it again for Return.
keys x Down Up Return
for n in 1 2 3; do
  wait_for "^Playing data/level$n.txt$" 1 60 || { echo "run-hud-shots: level $n did not start" >&2; break; }
  key_down Escape
  wait_last '^(Playing .*|Fly-by over)$' "Fly-by over" 30
  key_up Escape
  wait_last '^(Playing .*|Landed)$' "Landed" 60 || { echo "run-hud-shots: no landing in level $n" >&2; break; }
  look 0 240
  shot "$out/hud_level${n}_ground.png"
  look 0 -240
  shot "$out/hud_level${n}_horizon.png"
  look 0 -200
  shot "$out/hud_level${n}_sky.png"
  look 0 200
  keys F1
  # Three views a third of a turn apart, one of which faces the ship and its fountain.
  for k in 1 2 3; do
    shot "$out/hud_level${n}_turn$k.png"
    look 400 0
  done
  /usr/bin/convert "$out/hud_level${n}_ground.png" "$out/hud_level${n}_horizon.png" +append "$work/a.png"
  /usr/bin/convert "$out/hud_level${n}_sky.png" "$out/hud_level${n}_turn1.png" +append "$work/b.png"
  /usr/bin/convert "$out/hud_level${n}_turn2.png" "$out/hud_level${n}_turn3.png" +append "$work/c.png"
  /usr/bin/convert "$work/a.png" "$work/b.png" "$work/c.png" -append "$out/hud_level$n.png"
  echo "hud shots: $out/hud_level$n.png"
  keys F4
done
echo "hud shots: $out/hud_menu.png"
exit 0
