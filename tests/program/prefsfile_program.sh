#!/usr/bin/env bash
# The preferences file in every state a player's machine can leave it in, through the real
# game, each case under a time and a memory limit: a chooser's change and the best score
# reached at the end of a level outlive a killed game and a fatal exit; two games at once
# keep the higher best score; a link to a file elsewhere keeps its link; a folder, a FIFO, a
# link to /dev/zero, a huge file or a full disk cost neither time nor memory and leave the
# file as it was; an unusable XDG_CONFIG_HOME gives way to ~/.config; without a display the
# game stops at once with a message.
set -u
brelix=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build=$(cd "$2" && pwd)
cd "$build"
source "$(dirname "${BASH_SOURCE[0]}")/game_session.sh"
begin_session prefsfile

# start_case NAME [no-room]: the game under the memory limit (and, with no-room, unable to
# grow any file: a full disk), its output through a pipe so that the limit spares it.
start_case() {
  game_out="$work/$1.out"
  local room=${2:-}
  timeout 5 xdotool mousemove 0 0 2>/dev/null
  (
    [ -n "$vm_limit" ] && ulimit -v "$vm_limit"
    if [ "$room" = no-room ]; then ulimit -f 0; trap '' XFSZ; fi
    exec stdbuf -oL -eL "$brelix"
  ) > >(cat >"$game_out") 2>&1 &
  game_pid=$!
  find_window || { fail "$1: no window titled Brelix"; return 1; }
  wait_for "^Level data/level1.txt ready$" 1 30 || { fail "$1: level 1 not preloaded"; return 1; }
}

# peak_kb: the most memory the running game has held (resident, kB).
peak_kb() {
  awk '/^VmHWM:/ { print $2 }' "/proc/$game_pid/status" 2>/dev/null
}

# Menu steps from the intro: Sky switched in Options, Graphics; back; Quit.
# On a loaded machine a press may reach the menu with a repeat, stepping the chooser twice:
# pressed again until Sky stands at Off and stays there.
set_sky() {
  keys x Down Return Return Return
  local last
  for _ in $(seq 1 10); do
    wait_for "^modified key:sky value:" 1 10 || break
    last=$(grep -E '^modified key:sky value:' "$game_out" | tail -n 1)
    if [ "$last" = "modified key:sky value:1" ]; then
      sleep 0.3
      [ "$(grep -E '^modified key:sky value:' "$game_out" | tail -n 1)" = "$last" ] && return 0
    else
      keys Return
    fi
  done
  fail "$1: the sky chooser did not answer"
}
quit_after_sky() {
  keys Escape Escape Up Up Return
  wait_exit 20 || fail "$1: not ended through Quit (status $game_status)"
}
play_level1_to_level2() {
  keys Escape Escape Up Return
  wait_for "^Playing data/level1.txt$" 1 20 || { fail "$1: Play did not start level 1"; return 1; }
  level_running || { fail "$1: level 1 does not run"; return 1; }
  keys F4
}
# check_memory NAME: the case's peak within 300 MB of the untouched game's.
check_memory() {
  local peak
  peak=$(peak_kb)
  echo "$1: peak resident ${peak:-?} kB (untouched game $base_peak kB)"
  [ -n "$peak" ] && [ "$peak" -le $((base_peak + 300 * 1024)) ] || fail "$1: peak resident $peak kB"
}
value_of() {
  sed -n "s/^$1 = //p" "${2:-$prefs}" | tail -n 1
}

# The untouched game, for the memory it takes; its VmPeak bounds the others' (not under the
# sanitizer, whose shadow memory is reserved virtual memory by the terabyte).
vm_limit=""
write_prefs
start_case untouched || exit 1
set_sky untouched
base_peak=$(peak_kb)
base_vm=$(awk '/^VmPeak:/ { print $2 }' "/proc/$game_pid/status")
quit_after_sky untouched
[ "$(value_of sky)" = 1 ] || fail "untouched: sky not kept: $(cat "$prefs")"
[ -n "${ASAN_OPTIONS:-}" ] || vm_limit=$((base_vm + 300 * 1024))
echo "untouched: peak resident $base_peak kB, virtual $base_vm kB; limit ${vm_limit:-none}"

# A chooser's change outlives a game killed in the menu.
write_prefs
start_case killedinmenu || exit 1
set_sky killedinmenu
stop_game
[ "$(value_of sky)" = 1 ] || fail "killed in the menu: the sky change is lost: $(cat "$prefs")"

# The best score reached in level 1 outlives a game killed in level 2. A stored best score
# below any game's (-5) is raised to 0 by level 1 completed with F4.
write_prefs topscore -5
start_case killedinplay || exit 1
set_sky killedinplay
play_level1_to_level2 killedinplay
wait_for "^Playing data/level2.txt$" 1 60 || fail "killed in play: level 2 not played"
stop_game
[ "$(value_of topscore)" = 0 ] || fail "killed in play: best score of level 1 lost: $(cat "$prefs")"
[ "$(value_of sky)" = 1 ] || fail "killed in play: sky lost: $(cat "$prefs")"

# A fatal exit (level 2's music missing) keeps the best score of level 1.
mkdir -p "$work/nomusic/data/music"
for entry in "$build"/data/*; do
  [ "$(basename "$entry")" = music ] || ln -s "$entry" "$work/nomusic/data/$(basename "$entry")"
done
ln -s "$build/data/music/level1.ogg" "$work/nomusic/data/music/level1.ogg"
write_prefs topscore -5
cd "$work/nomusic"
start_case fatal || exit 1
set_sky fatal
play_level1_to_level2 fatal
wait_exit 60
[ "$game_status" = 1 ] || fail "fatal: status $game_status, not 1"
grep -qF "Error: No se puede abrir el archivo data/music/level2.ogg" "$game_out" || fail "fatal: the missing music not named"
[ "$(value_of topscore)" = 0 ] || fail "fatal: best score of level 1 lost: $(cat "$prefs")"
cd "$build"

# Two games at once: B waits in the menu while A raises the best score and is killed; B
# then quits with its older, lower one, and the file keeps A's.
write_prefs topscore -5
start_case gameB || exit 1
b_pid=$game_pid b_window=$game_window b_out=$game_out
start_case gameA || exit 1
keys x Return
wait_for "^Playing data/level1.txt$" 1 20 || fail "game A: Play did not start level 1"
level_running || fail "game A: level 1 does not run"
keys F4
wait_for "^Playing data/level2.txt$" 1 60 || fail "game A: level 2 not played"
stop_game
[ "$(value_of topscore)" = 0 ] || fail "game A: its best score not saved: $(cat "$prefs")"
game_pid=$b_pid game_window=$b_window game_out=$b_out
keys x Up Return
wait_exit 20 || fail "game B: not ended through Quit (status $game_status)"
grep -qxF "kept key:topscore value:0 (from the file)" "$b_out" || fail "game B: did not keep the file's best score"
[ "$(value_of topscore)" = 0 ] || fail "game B lowered the best score: $(cat "$prefs")"

# What stands in the file's place. make_CASE builds it; after_CASE says whether it is as the
# player left it once the game has quit; the message is on the game's output.
elsewhere="$work/dotfiles/brelix.pref"
make_link() { mkdir -p "$work/dotfiles"; write_prefs; mv "$prefs" "$elsewhere"; ln -s "$elsewhere" "$prefs"; }
after_link() { [ -L "$prefs" ] && [ "$(readlink "$prefs")" = "$elsewhere" ] && [ "$(value_of sky "$elsewhere")" = 1 ]; }
make_zero() { ln -s /dev/zero "$prefs"; }
after_zero() { [ "$(readlink "$prefs")" = /dev/zero ]; }
make_fifo() { mkfifo "$prefs"; }
after_fifo() { [ -p "$prefs" ]; }
make_folder() { mkdir "$prefs"; }
after_folder() { [ -d "$prefs" ] && [ -z "$(ls -A "$prefs")" ]; }
make_huge() { write_prefs topscore 4321; yes 'a = 1' | head -n 1048576 >>"$prefs"; }
after_huge() { [ "$(value_of sky)" = 1 ] && [ "$(value_of topscore)" = 4321 ] && [ "$(wc -c <"$prefs")" -lt 2000 ]; }
make_full() { write_prefs topscore 4321; cp "$prefs" "$work/full.before"; }
after_full() { cmp -s "$prefs" "$work/full.before"; }
# case | what is read | said on the output
cases="link|NO vacio|
zero|vacio|no es un archivo normal
fifo|vacio|no es un archivo normal
folder|vacio|no es un archivo normal
huge|NO vacio|pasa de 65536 bytes
full|NO vacio|No se puede escribir el archivo"
while IFS='|' read -r name read said; do
  rm -rf "$(dirname "$prefs")" "$work/dotfiles"
  mkdir -p "$(dirname "$prefs")"
  "make_$name"
  start_case "$name" "$([ "$name" = full ] && echo no-room)" || continue
  grep -qxF "archivo $prefs $read" "$game_out" || fail "$name: not read as '$read'"
  set_sky "$name"
  check_memory "$name"
  quit_after_sky "$name"
  [ -z "$said" ] || grep -qF "$said" "$game_out" || fail "$name: not said: $said"
  "after_$name" || fail "$name: the file is not as the player left it: $(ls -la "$(dirname "$prefs")")"
  others=$(ls -A "$(dirname "$prefs")" | grep -vxF Brelix3.pref)
  [ -z "$others" ] || fail "$name: left beside the file: $others"
done <<<"$cases"

# XDG_CONFIG_HOME naming a file: ~/.config, never the data folder or the working folder.
touch "$work/afile" "$work/before"
mkdir -p "$work/home"
prefs_home="$work/home/.config/brelix/Brelix3.pref"
XDG_CONFIG_HOME="$work/afile" HOME="$work/home" start_case xdgfile || true
set_sky xdgfile
quit_after_sky xdgfile
[ "$(value_of sky "$prefs_home")" = 1 ] || fail "xdgfile: not kept in ~/.config"
written=$(find "$build/data" "$build" -maxdepth 1 -newer "$work/before" -name '*.pref*' 2>/dev/null)
[ -z "$written" ] || fail "xdgfile: written beside the data: $written"

# No display: unset, or naming a server that does not exist.
for display in unset :97; do
  out="$work/nodisplay$display.out"
  if [ "$display" = unset ]; then
    env -u DISPLAY -u SDL_VIDEODRIVER timeout 20 "$brelix" >"$out" 2>&1
  else
    env -u SDL_VIDEODRIVER DISPLAY=$display timeout 20 "$brelix" >"$out" 2>&1
  fi
  status=$?
  [ "$status" = 1 ] || fail "no display ($display): status $status, not 1"
  grep -qF "No display to open a window on" "$out" || fail "no display ($display): not said: $(tail -3 "$out")"
done
exit $failed
