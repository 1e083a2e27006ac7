#!/usr/bin/env bash
# The window's habits through the real game: Alt+Enter and F11 switch window and full
# screen in the menu and in a level and store the choice; F12 saves a PNG of the window's
# size into the pictures folder of user-dirs.dirs, and an unusable one costs a message,
# not the game; another window taking the focus pauses the level; SIGTERM and SIGINT in a
# level quit the game at once with the best score saved; the window has the game's icon;
# --window and --fullscreen hold for one run only.
set -u
brelix=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build=$(cd "$2" && pwd)
cd "$build"
source "$(dirname "${BASH_SOURCE[0]}")/game_session.sh"
begin_session window

# Windows are held below the full-screen mode, so that the size tells the two apart.
screen_max=600,400
window_size_expected=600x400
full_size_expected=720x480
export HOME="$work/home"
mkdir -p "$HOME" "$XDG_CONFIG_HOME"
printf '# written by the test\nXDG_PICTURES_DIR="$HOME/Shots"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"
shots="$HOME/Shots/Brelix"

value_of() {
  sed -n "s/^$1 = //p" "$prefs" | tail -n 1
}
# The level retitles its window " Brelix ": found by the pid and either title.
find_any_window() {
  for _ in $(seq 1 100); do
    game_window=$(timeout 5 xdotool search --all --pid "$game_pid" --name '^ ?Brelix ?$' 2>/dev/null | head -n 1)
    [ -n "$game_window" ] && return 0
    sleep 0.1
  done
  return 1
}
# wait_size SIZE: the game's window comes to that size.
wait_size() {
  for _ in $(seq 1 100); do
    find_any_window && [ "$(window_size)" = "$1" ] && return 0
    sleep 0.1
  done
  echo "the window is $(window_size), not $1"
  return 1
}
# toggle KEY STATE N WHERE: KEY brings the Nth "Display: STATE" line, the size and the stored value.
toggle() {
  local key=$1 state=$2 n=$3 where=$4 size stored
  [ "$state" = "full screen" ] && size=$full_size_expected stored=1 || size=$window_size_expected stored=0
  keys "$key"
  wait_for "^Display: $state$" "$n" 10 || { fail "$where: $key did not switch to $state"; return 1; }
  wait_size "$size" || fail "$where: $key: $state not at $size"
  [ "$(value_of display)" = "$stored" ] || fail "$where: $key: display stored as $(value_of display), not $stored"
}
# screenshot N WHERE SIZE: F12 brings the Nth saved picture, a PNG of SIZE with something drawn.
screenshot() {
  keys F12
  wait_for "^Screenshot saved to $shots/Brelix-[0-9-]+_[0-9-]+\.png$" "$1" 10 ||
    { fail "$2: F12 saved no picture"; grep Screenshot "$game_out"; return 1; }
  local file
  file=$(sed -n 's/^Screenshot saved to //p' "$game_out" | tail -n 1)
  [ "$(/usr/bin/identify -format '%m %wx%h' "$file" 2>&1)" = "PNG $3" ] ||
    fail "$2: the picture is $(/usr/bin/identify -format '%m %wx%h' "$file" 2>&1), not PNG $3"
  local black
  black=$(black_share "$file")
  awk -v b="$black" 'BEGIN { exit !(b < 0.9) }' || fail "$2: the picture is black ($black)"
}
# into_play: Play from the menu, past the fly-by, landed.
into_play() {
  keys x Return
  wait_for "^Playing data/level1.txt$" 1 20 || { fail "$1: Play did not start level 1"; return 1; }
  level_running || { fail "$1: level 1 does not run"; return 1; }
  key_down Escape
  wait_last '^(Playing .*|Fly-by over)$' "Fly-by over" 30
  key_up Escape
  wait_last '^(Playing .*|Landed)$' "Landed" 60 || { fail "$1: no landing"; return 1; }
}

# Menu and level: switches, screenshots, the focus, SIGTERM.
write_prefs display 0 topscore -5
start_game session BRELIX_SCREEN_MAX=$screen_max || exit 1
wait_for "^Level data/level1.txt ready$" 1 30 || fail "session: level 1 not preloaded"
icon=$(xprop -id "$game_window" _NET_WM_ICON 2>/dev/null | head -n 1)
case $icon in
*"Icon (48 x 48)"*) ;;
*) fail "the window shows no 48-pixel icon: $icon" ;;
esac
wait_size "$window_size_expected" || fail "menu: the window did not open at the stored window size"
toggle F11 "full screen" 1 menu
screenshot 1 "menu, full screen" "$full_size_expected"
toggle alt+Return window 1 menu
screenshot 2 "menu, window" "$window_size_expected"
into_play session
toggle F11 "full screen" 2 level
toggle alt+Return window 2 level
screenshot 3 level "$window_size_expected"
[ "$(count_lines '^Level data/level1.txt ready$')" -eq 1 ] || fail "level: a window key ended the level"
timeout 5 xdotool mousemove --window "$game_window" 100 100
xmessage -name brelixfocus -geometry +0+0 "another window" >/dev/null 2>&1 &
other=$!
other_window=""
for _ in $(seq 1 100); do
  other_window=$(timeout 5 xdotool search --classname brelixfocus 2>/dev/null | head -n 1)
  [ -n "$other_window" ] && break
  sleep 0.1
done
[ -n "$other_window" ] || fail "no second window"
timeout 5 xdotool windowfocus "$other_window"
wait_for "^Paused: the window lost the focus$" 1 10 || fail "focus: losing the focus did not pause the level"
kill "$other" 2>/dev/null
wait "$other" 2>/dev/null
kill -TERM "$game_pid"
wait_exit 10 || fail "SIGTERM in a level: not ended with status 0 (status $game_status)"
[ "$(count_lines '^Level data/level1.txt ready$')" -eq 1 ] || fail "SIGTERM in a level went back to the menu first"
[ "$(value_of topscore)" = 0 ] || fail "SIGTERM in a level: best score not saved: $(cat "$prefs")"
[ "$(value_of display)" = 0 ] || fail "the last display choice not kept"
[ "$failed" -eq 0 ] || show_output session

# SIGINT in a level, paused: the same. --fullscreen for this run; the stored window stays.
write_prefs display 0 topscore -5
# With job control on, the game in the background does not inherit SIGINT ignored.
set -m
start_game sigint BRELIX_SCREEN_MAX=$screen_max -- --fullscreen || exit 1
set +m
wait_for "^Display for this run: full screen$" 1 20 || fail "--fullscreen not taken"
wait_size "$full_size_expected" || fail "--fullscreen: not full screen"
into_play sigint
keys p
kill -INT "$game_pid"
wait_exit 10 || fail "SIGINT in a level: not ended with status 0 (status $game_status)"
[ "$(count_lines '^Level data/level1.txt ready$')" -eq 1 ] || fail "SIGINT in a level went back to the menu first"
[ "$(value_of topscore)" = 0 ] || fail "SIGINT in a level: best score not saved: $(cat "$prefs")"
[ "$(value_of display)" = 0 ] || fail "--fullscreen changed the stored choice: $(cat "$prefs")"
[ "$failed" -eq 0 ] || show_output sigint

# --window over a stored full screen; a pictures folder that cannot be made: a message, and
# the game goes on to quit from its menu.
write_prefs display 1
printf 'XDG_PICTURES_DIR="$HOME/blocked/Shots"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"
: >"$HOME/blocked"
start_game blocked BRELIX_SCREEN_MAX=$screen_max -- --window || exit 1
wait_for "^Display for this run: window$" 1 20 || fail "--window not taken"
wait_size "$window_size_expected" || fail "--window: not in a window"
keys F12
wait_for "^Screenshot not saved: the folder $HOME/blocked/Shots/Brelix cannot be made" 1 10 ||
  fail "blocked: no message for a folder that cannot be made"
kill -0 "$game_pid" 2>/dev/null || fail "blocked: the game ended"
keys x Up Return
wait_exit 20 || fail "blocked: Quit did not end the game (status $game_status)"
[ "$(value_of display)" = 1 ] || fail "--window changed the stored choice: $(cat "$prefs")"
[ "$failed" -eq 0 ] || show_output blocked

[ "$failed" -eq 0 ] && echo "window habits: ok"
exit "$failed"
