#!/usr/bin/env bash
# Hostile copies of level 1 through the real game, each in a data set of its own played
# with --data: the level is refused with a message naming its file, the menu comes back
# and still quits the game normally, within a time limit and (unsanitized) an address-space
# limit. A level file that is a FIFO or linked to /dev/zero must not hold the game up.
# A menu file that is a FIFO stops the game with its message rather than waiting for ever.
set -u
brelix=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build=$(cd "$2" && pwd)
cd "$build"
source "$(dirname "${BASH_SOURCE[0]}")/game_session.sh"
begin_session hostilelevels
write_prefs

# The sanitizers reserve more address space than any limit fit for the game.
memory_limit=
[ -z "${ASAN_OPTIONS:-}" ] && memory_limit="ulimit -v 4000000;"

# copy NAME: $copy, a data set of links to the build's, with a level 1 and a terrain
# folder of its own to spoil.
copy() {
  copy=$work/$1
  mkdir -p "$copy/data"
  for entry in "$build"/data/*; do ln -s "$entry" "$copy/data/$(basename "$entry")"; done
  rm "$copy/data/level1.txt" "$copy/data/terrain"
  cp "$build/data/level1.txt" "$copy/data/level1.txt"
  mkdir "$copy/data/terrain"
  for entry in "$build"/data/terrain/*; do ln -s "$entry" "$copy/data/terrain/$(basename "$entry")"; done
}

# refused NAME TEXT: the game on $copy names level 1 with TEXT and goes on with the menu.
refused() {
  local name=$1 text=$2
  start_game "$name" -- --data "$copy" || return 1
  wait_for "^The level data/level1.txt cannot be played; back to the menu$" 1 30 ||
    { fail "$name: level 1 not refused"; show_output "$name"; stop_game; return 1; }
  grep -qF -- "$text" "$game_out" || fail "$name: no \"$text\" in the output"
  grep -q "data/level1.txt" <(grep -v "^The level\|^Loading level" "$game_out") ||
    fail "$name: the refusal does not name the level file"
  # The menu still answers: a key ends the intro, up wraps to Quit.
  keys x Up Return
  wait_exit 30 || fail "$name: not ended through the menu (status $game_status)"
}

# The game under its limits (replaces the shared start_game).
start_game_limited() {
  local name=$1
  shift
  game_out="$work/$name.out"
  timeout 5 xdotool mousemove 0 0 2>/dev/null
  # exec all the way: the window belongs to the pid started here. Its time is bounded by
  # the waits, which kill it.
  bash -c "$memory_limit exec stdbuf -oL -eL \"\$0\" \"\$@\"" "$brelix" "$@" >"$game_out" 2>&1 &
  game_pid=$!
  find_window || { fail "$name: no window titled Brelix"; return 1; }
}
start_game() {
  local name=$1
  shift
  [ "${1:-}" = "--" ] && shift
  start_game_limited "$name" "$@"
}

copy fifo; rm "$copy/data/level1.txt"; mkfifo "$copy/data/level1.txt"
refused fifo "a FIFO, not a level or menu file"
copy zero; rm "$copy/data/level1.txt"; ln -s /dev/zero "$copy/data/level1.txt"
refused zero "a device, not a level or menu file"
copy folder; rm "$copy/data/level1.txt"; mkdir "$copy/data/level1.txt"
refused folder "a folder, not a level or menu file"
copy empty; : >"$copy/data/level1.txt"
refused empty "size: no number here"
copy longline; { head -c $((64 << 20)) /dev/zero | tr '\0' x; echo; } >>"$copy/data/level1.txt"
refused longline "more than a level or menu file may hold"
copy detail; sed -i 's/^detail_level = .*/detail_level = 3/' "$copy/data/level1.txt"
refused detail "detail_level = 3: 1, 2, 4 or 8 only"
copy size; sed -i 's/^size = .*/size = 2147483647/' "$copy/data/level1.txt"
refused size "size = 2147483647"
copy position; sed -i '0,/x_pos = .*/s//x_pos = nan/' "$copy/data/level1.txt"
refused position "x_pos = nan"
copy model; sed -i '0,/model = model01/s//model = model4294967297/' "$copy/data/level1.txt"
refused model "a number larger than an int holds"
copy heightmap; rm "$copy/data/terrain/valley.raw"; ln -s /dev/zero "$copy/data/terrain/valley.raw"
refused heightmap "a device, not a height map"
copy squareless; rm "$copy/data/terrain/valley.raw"; head -c 1000 /dev/urandom >"$copy/data/terrain/valley.raw"
refused squareless "1000 bytes are not a square of samples"
copy sky; sed -i 's|data/skyvalley/Sky|data/nosky/Sky|' "$copy/data/level1.txt"
refused sky "data/nosky/SkyFront.jpg: no such file"

# The menu file a FIFO: no window is worth waiting for; the game stops with its message.
copy menufifo; rm "$copy/data/menu.txt"; mkfifo "$copy/data/menu.txt"
game_out=$work/menufifo.out
bash -c "$memory_limit exec timeout 120 \"\$0\" \"\$@\"" "$brelix" --data "$copy" >"$game_out" 2>&1
status=$?
[ "$status" -eq 1 ] || fail "menu FIFO: status $status, not 1"
grep -qF "data/menu.txt: a FIFO, not a level or menu file" "$game_out" || fail "menu FIFO: not said"
grep -qF "The menu data/menu.txt cannot be used; the game stops" "$game_out" || fail "menu FIFO: no stop"
exit $failed
