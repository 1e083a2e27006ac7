# Shared steps of the whole-game tests, sourced by the *_program.sh scripts after they
# have set $brelix (the binary): a scratch folder and an X server of their own, the
# preferences, start the game, wait for its window and its output, send keys, look at the
# window, quit.
# Everything polls with a limit rather than sleeping a fixed time.

game_pid=""
game_window=""
game_out=""
failed=0

fail() {
  echo "FAIL: $*"
  failed=1
}

stop_game() {
  if [ -n "$game_pid" ]; then
    kill -KILL "$game_pid" 2>/dev/null
    wait "$game_pid" 2>/dev/null
  fi
  game_pid=""
}

# own_display: a private Xvfb as $DISPLAY. On the shared server every SDL window that
# other tests open takes the keyboard focus (without a window manager SDL sets it), and
# the menu, which does not grab the keyboard, would lose keys.
source "$(dirname "${BASH_SOURCE[0]}")/../own-xvfb.sh"
own_display() {
  unset DISPLAY
  start_own_xvfb "$work/xvfb.log" || { echo "FAIL: no X server of its own"; return 1; }
}

# begin_session NAME: a scratch folder $work (removed at exit), an X server of its own,
# and $prefs, the preferences file, inside the scratch folder.
begin_session() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/brelix-$1.XXXXXX")
  trap end_session EXIT
  own_display || exit 1
  export XDG_CONFIG_HOME="$work/config"
  prefs="$XDG_CONFIG_HOME/brelix/Brelix3.pref"
}

# write_prefs [KEY VALUE]...: all thirteen keys in window mode at the second-smallest
# mode, the given keys changed.
write_prefs() {
  local -A value=([resolution]=1 [display]=0 [sky]=0 [terraindetail]=0 [fog]=0 [fpsdisplay]=0
    [music]=0 [soundfx]=0 [invertaxis]=0 [difficulty]=0 [currentscore]=0 [topscore]=0 [keys]=0)
  while [ $# -ge 2 ]; do value[$1]=$2; shift 2; done
  mkdir -p "$(dirname "$prefs")"
  local key
  for key in resolution display sky terraindetail fog fpsdisplay music soundfx invertaxis \
    difficulty currentscore topscore keys; do
    printf '%s = %s\n' "$key" "${value[$key]}"
  done >"$prefs"
}

# end_session: for the EXIT trap.
end_session() {
  stop_game
  stop_own_xvfb
  [ -n "${BRELIX_KEEP_WORK:-}" ] || rm -rf "$work"
}

# start_game NAME [VAR=value ...] [-- ARG ...]: output (unbuffered) into $work/NAME.out;
# the words after -- go to the game.
start_game() {
  local name=$1 vars=()
  shift
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do vars+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  game_out="$work/$name.out"
  # The pointer away from where the window opens: only the keys choose menu items.
  timeout 5 xdotool mousemove 0 0 2>/dev/null
  env "${vars[@]}" stdbuf -oL -eL "$brelix" "$@" >"$game_out" 2>&1 &
  game_pid=$!
  find_window || { fail "$name: no window titled Brelix"; return 1; }
}

# find_window: the game's window into $game_window (again after a change of video mode).
find_window() {
  game_window=""
  # Polled rather than --sync: a search dies when another client's window vanishes
  # under it. --all: both the pid and the name, not either.
  for _ in $(seq 1 300); do
    game_window=$(timeout 5 xdotool search --all --pid "$game_pid" --name '^Brelix$' 2>/dev/null | head -n 1)
    [ -n "$game_window" ] && return 0
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  return 1
}

# count_lines PATTERN: lines of the game's output matching the extended regex.
count_lines() {
  grep -cE -- "$1" "$game_out" 2>/dev/null
}

# wait_last PATTERN LINE [SECONDS]: until the last output line matching the extended regex
# is LINE: "Fly-by over" or "Landed" since the level's "Playing" line.
wait_last() {
  local tries=$((${3:-20} * 10))
  for _ in $(seq 1 "$tries"); do
    [ "$(grep -E -- "$1" "$game_out" 2>/dev/null | tail -n 1)" = "$2" ] && return 0
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ "$(grep -E -- "$1" "$game_out" 2>/dev/null | tail -n 1)" = "$2" ]
}

# leave_level: Escape held skips the fly-by (if it still runs), a new press after the
# landing ends the level; back when the menu has its fresh level 1.
leave_level() {
  local ready
  ready=$(count_lines '^Level data/level1.txt ready$')
  key_down Escape
  wait_last '^(Playing .*|Fly-by over)$' "Fly-by over" 30
  local over=$?
  key_up Escape
  [ "$over" -eq 0 ] || { fail "Escape held did not end the fly-by"; return 1; }
  wait_last '^(Playing .*|Landed)$' "Landed" 60 || { fail "no landing"; return 1; }
  keys Escape
  wait_for '^Level data/level1.txt ready$' $((ready + 1)) 30 && return 0
  fail "Escape after the landing did not return to the menu"
  return 1
}

# wait_for PATTERN [COUNT] [SECONDS]: until the output holds COUNT matching lines.
wait_for() {
  local pattern=$1 count=${2:-1} seconds=${3:-20}
  local tries=$((seconds * 10))
  for _ in $(seq 1 "$tries"); do
    [ "$(count_lines "$pattern")" -ge "$count" ] && return 0
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ "$(count_lines "$pattern")" -ge "$count" ]
}

# keys KEY...: focus first (there is no window manager), then one key after another,
# slowly enough for the menu's one event per frame.
keys() {
  timeout 5 xdotool windowfocus --sync "$game_window" 2>/dev/null
  timeout 20 xdotool key --delay 120 "$@"
}

# key_down KEY / key_up KEY: a key held until released, for as long as the script likes.
key_down() {
  timeout 5 xdotool windowfocus --sync "$game_window" 2>/dev/null
  timeout 5 xdotool keydown "$1"
}
key_up() {
  timeout 5 xdotool keyup "$1"
}

# hold_on SECONDS: the key pressed by key_down stays down that much longer, once the game
# has shown that it runs with the key held (a player's hold, not a wait for the game).
hold_on() {
  sleep "$1"
}

# wait_title TITLE [SECONDS]: until the game's window has that title.
wait_title() {
  local title="" tries=$((${2:-20} * 10))
  for _ in $(seq 1 "$tries"); do
    title=$(timeout 5 xdotool getwindowname "$game_window" 2>/dev/null)
    [ "$title" = "$1" ] && return 0
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "the window is titled \"$title\""
  return 1
}

# level_running: the level that printed "Playing ..." takes events. Its loop titles the
# window "Brelix" and answers a right click with " Brelix "; a click sent before the
# loop began is dropped with its first event, so it is sent again until answered.
level_running() {
  wait_title "Brelix" 30 >/dev/null || { echo "the level did not title its window"; return 1; }
  for _ in $(seq 1 30); do
    timeout 5 xdotool mousemove --window "$game_window" 100 100 click 3
    wait_title " Brelix " 2 >/dev/null && return 0
    kill -0 "$game_pid" 2>/dev/null || break
  done
  echo "the level did not answer a right click"
  return 1
}

# window_size: "WIDTHxHEIGHT" of the game's window.
window_size() {
  timeout 5 xdotool getwindowgeometry "$game_window" 2>/dev/null | sed -n 's/ *Geometry: //p'
}

# The data set's menu screens put their first item at y = 340 of the 800 x 600 virtual
# screen, the next ones 30 below.
menu_top=340

# point_at VX VY: the pointer at (VX, VY) of the virtual screen, as a player moves it there:
# a dozen small moves after the first, so that the menu, taking one event a frame, sees
# the pointer there at the last of them however slow its frames.
point_at() {
  local size w h x y
  size=$(window_size)
  w=${size%x*}
  h=${size#*x}
  x=$(($1 * w / 800))
  y=$(($2 * h / 600))
  timeout 5 xdotool mousemove --window "$game_window" "$x" "$y"
  for i in $(seq 1 12); do
    timeout 5 xdotool mousemove --window "$game_window" "$((x + i % 2))" "$y"
  done
}

# point_at_item INDEX: the pointer over item INDEX of the menu screen shown (rows 30 high,
# each from 10 above its item's y, at x = 400).
point_at_item() {
  point_at 400 $((menu_top - 5 + 30 * $1))
}

# shot FILE: a picture of the game's window.
shot() {
  timeout 20 import -window "$game_window" "$1" 2>/dev/null
}

# wait_picture FILE CHECK [SECONDS]: pictures of the window into FILE until the command
# CHECK FILE succeeds (quietly), the game has changed what it draws. When it gives up it
# says why, for the test log.
wait_picture() {
  local tries=$((${3:-20} * 5)) taken=0
  for _ in $(seq 1 "$tries"); do
    if shot "$1"; then
      taken=$((taken + 1))
      "$2" "$1" >/dev/null 2>&1 && return 0
    fi
    kill -0 "$game_pid" 2>/dev/null || { echo "$2 $1: the game has ended"; return 1; }
    sleep 0.2
  done
  echo "$2 $1: not met in $taken pictures of $tries tries, window $game_window ($(window_size))"
  return 1
}

# brightness FILE [TOP% HEIGHT%]: mean grey level 0..255 of the picture, or of the band
# of the given height starting at the given height from the top.
brightness() {
  local crop=()
  if [ $# -ge 3 ]; then
    local size w h
    size=$(/usr/bin/identify -format '%wx%h' "$1")
    w=${size%x*}
    h=${size#*x}
    crop=(-crop "${w}x$((h * $3 / 100))+0+$((h * $2 / 100))" +repage)
  fi
  /usr/bin/convert "$1" "${crop[@]}" -colorspace Gray -format '%[fx:int(mean*255)]' info:
}

# black_share FILE: the share 0..1 of the picture's pixels that are (nearly) black, the
# clear colour where nothing is drawn.
black_share() {
  /usr/bin/convert "$1" -colorspace Gray -threshold 3% -negate -format '%[fx:mean]' info:
}

# wait_exit [SECONDS]: sets game_status to the exit status (or "running").
wait_exit() {
  local seconds=${1:-15}
  for _ in $(seq 1 $((seconds * 10))); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$game_pid" 2>/dev/null; then
    game_status=running
    stop_game
    return 1
  fi
  wait "$game_pid"
  game_status=$?
  game_pid=""
  [ "$game_status" -eq 0 ]
}

# show_output NAME: the run's output, for the test log.
show_output() {
  echo "--- $1"
  cat "$game_out"
}

# paused_line N: the Nth "Paused at X Z heading H" line, once it is there (give_up, which
# each script defines, when it is not).
paused_line() {
  wait_for "^Paused at " "$1" 20 || give_up "no pause line $1"
  grep -E "^Paused at " "$game_out" | sed -n "${1}p"
}

# moved A B: the distance walked between two pause lines.
moved() {
  awk -v a="$1" -v b="$2" 'BEGIN { split(a, p, " "); split(b, q, " ");
    printf "%.1f", sqrt((q[3] - p[3]) ^ 2 + (q[4] - p[4]) ^ 2) }'
}

# turned A B: degrees the heading changed between two pause lines, -180 to 180.
turned() {
  awk -v a="$1" -v b="$2" 'BEGIN { split(a, p, " "); split(b, q, " "); t = q[6] - p[6];
    while (t > 180) t -= 360; while (t < -180) t += 360; printf "%.1f", t }'
}
