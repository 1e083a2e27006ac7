#!/usr/bin/env bash
# First run, as a new player sees it: no preferences file, so the thirteen defaults are
# created and the game opens full screen at the second-smallest mode; the splash picture
# of the intro gives way to the menu at the first key; the menu's Quit item, reached with
# the keyboard, ends the game with status 0 and a file holding all thirteen keys.
set -u
brelix=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build=$(cd "$2" && pwd)
cd "$build"
source "$(dirname "${BASH_SOURCE[0]}")/game_session.sh"
begin_session firstrun

start_game firstrun || exit 1
wait_for "^Loading level data/level1.txt$" 1 20 || fail "level 1 not preloaded"

# The splash is a bright picture over the whole window; the menu behind it is dark space.
# Both phases of the intro last long enough (8.8 s and 18 s) for a key to be seen ending it.
splash=0
for _ in $(seq 1 20); do
  shot "$work/splash.png"
  splash=$(brightness "$work/splash.png")
  [ "$splash" -ge 50 ] && break
  sleep 0.2
done
[ "$splash" -ge 50 ] || fail "no splash picture (brightness $splash)"
keys x
menu=255
for _ in $(seq 1 10); do
  shot "$work/menu.png"
  menu=$(brightness "$work/menu.png")
  [ "$menu" -lt 45 ] && break
  sleep 0.2
done
size=$(window_size)
echo "brightness: splash $splash, menu $menu; window $size"
[ "$menu" -lt 45 ] || fail "the key did not end the intro (brightness $menu, splash $splash)"
[ "$menu" -gt 3 ] || fail "the menu is not drawn (brightness $menu)"

# The first item is selected: up wraps to the last one, Quit.
keys Up Return
wait_exit 20 || fail "not ended through the menu's Quit (status $game_status)"
show_output firstrun

out="$work/firstrun.out"
[ "$(grep -c '^new key:' "$out")" -eq 13 ] || fail "not thirteen new keys"
grep -qxF "modified key:currentscore value:0" "$out" || fail "no currentscore line"
grep -qxF "modified key:topscore value:0" "$out" || fail "top score not written on quit"
list=$(grep -E '^"[0-9]+ x [0-9]+"(,"[0-9]+ x [0-9]+")*$' "$out" | head -n 1)
[ -n "$list" ] || fail "no resolution list"
second=$(echo "$list" | awk -F, '{print (NF > 1 ? $2 : $1)}' | tr -d '" ')
[ "$size" = "$second" ] || fail "full screen at $size, not at the second-smallest mode $second"
keys_wanted="resolution display sky terraindetail fog fpsdisplay music soundfx invertaxis difficulty currentscore topscore keys"
if [ -f "$prefs" ]; then
  [ "$(awk '{print $1}' "$prefs" | tr '\n' ' ')" = "$keys_wanted " ] || fail "keys in the file: $(cat "$prefs")"
  grep -qxF "display = 1" "$prefs" || fail "not full screen by default"
  grep -qxF "currentscore = 0" "$prefs" || fail "currentscore not 0"
else
  fail "no preferences file $prefs"
fi
exit $failed
