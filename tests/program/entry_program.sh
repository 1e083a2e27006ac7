#!/usr/bin/env bash
# The real binary under X: a window titled "Brelix"; SIGTERM ends it with status 0 and
# the preferences file with its thirteen keys; a second run reads that file back.
set -u
brelix=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build=$(cd "$2" && pwd)
cd "$build"

work=$(mktemp -d "${TMPDIR:-/tmp}/brelix-entry.XXXXXX")
pid=""
# One client that stays connected, so that the X server does not reset (and refuse
# connections for a moment) each time a game run ends as its last client.
xprop -root -spy >/dev/null 2>&1 &
keeper=$!
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  kill "$keeper" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_CONFIG_HOME="$work/config"
prefs="$XDG_CONFIG_HOME/brelix/Brelix3.pref"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# Starts the game (output into $work/$1.out), waits for its window, asks it to quit.
run_once() {
  local name=$1
  shift
  env "$@" stdbuf -oL -eL "$brelix" >"$work/$name.out" 2>&1 &
  pid=$!
  # Polled rather than --sync: a search dies when another client's window vanishes
  # under it (other tests share the X server). --all: without it a search takes any
  # window of the pid or of the name, and the OpenGL tests' windows are titled Brelix too.
  window=""
  for _ in $(seq 1 300); do
    window=$(xdotool search --all --pid "$pid" --name '^Brelix$' 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$window" ] || fail "$name: no window titled Brelix"
  # Started when the menu has its resolution list: a signal earlier, while SDL is still
  # coming up, may meet the default action on a loaded machine.
  for _ in $(seq 1 300); do
    grep -q '^"[0-9]' "$work/$name.out" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  geometry=$(xdotool getwindowgeometry "$window" 2>/dev/null | sed -n 's/ *Geometry: //p')
  kill -"${QUIT_SIGNAL:-TERM}" "$pid"
  status=0
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    fail "$name: still running 10 s after SIG${QUIT_SIGNAL:-TERM}"
    kill -KILL "$pid"
  fi
  wait "$pid"
  status=$?
  pid=""
  [ "$status" -eq 0 ] || fail "$name: exit status $status"
  echo "--- $name (window $geometry, status $status)"
  cat "$work/$name.out"
}

keys="resolution display sky terraindetail fog fpsdisplay music soundfx invertaxis difficulty currentscore topscore keys"

run_once first
grep -qxF "archivo $prefs vacio" "$work/first.out" || fail "first run: no 'archivo $prefs vacio'"
[ "$(grep -c '^new key:' "$work/first.out")" -eq 13 ] || fail "first run: not thirteen new keys"
grep -qxF "modified key:topscore value:0" "$work/first.out" || fail "first run: topscore not written on quit"
grep -qxF "Checking visible screen area..." "$work/first.out" || fail "first run: desktop size not measured"
if [ -f "$prefs" ]; then
  [ "$(awk '{print $1}' "$prefs" | tr '\n' ' ')" = "$keys " ] || fail "keys in the file: $(cat "$prefs")"
  grep -qxF "currentscore = 0" "$prefs" || fail "currentscore not 0"
  [ "$(stat -c %a "$XDG_CONFIG_HOME/brelix")" = 700 ] || fail "preferences folder not for the user alone"
else
  fail "no preferences file $prefs"
fi

# The second run starts elsewhere: the data folder beside the program is found.
cd "$work"
run_once second
cd "$build"
grep -qxF "archivo $prefs NO vacio" "$work/second.out" || fail "second run: file not read back"
grep -q '^new key:' "$work/second.out" && fail "second run: keys created again"
grep -q "^Data folder: .*/data$" "$work/second.out" || fail "second run: data folder not entered"

# A window of the largest mode, a stored index past the list, a smaller desktop,
# no usable audio device.
printf 'resolution = 99\ndisplay = 0\ntopscore = 1234\n' >"$prefs"
run_once clamped BRELIX_SCREEN_MAX=900,700 SDL_AUDIODRIVER=nosuchdriver
[ "$geometry" = "900x700" ] || fail "clamped window is $geometry, not 900x700"
grep -q "^Mode 99 is not among the [0-9]* modes; using mode " "$work/clamped.out" || fail "mode 99 not reported"
[ "$(grep -c "Couldn't set 44100 Hz 16-bit audio" "$work/clamped.out")" -eq 1 ] || fail "audio failure not said once"
grep -qxF "topscore = 1234" "$prefs" || fail "top score lost"
grep -qF "Checking visible screen area" "$work/clamped.out" && fail "BRELIX_SCREEN_MAX of the user replaced"

# SIGINT too (a background job of a script starts with it ignored: give it back).
QUIT_SIGNAL=INT run_once interrupted --default-signal=INT
grep -qxF "modified key:topscore value:1234" "$work/interrupted.out" || fail "SIGINT: preferences not saved"
# Its window of the largest mode fits the measured desktop less a title bar.
read -r max_w max_h < <(grep -A1 -x "Checking visible screen area..." "$work/interrupted.out" | sed -n 2p)
read -r mode_w mode_h < <(sed -n 's/^Mode 99 is not among .*: \([0-9]*\) x \([0-9]*\)$/\1 \2/p' "$work/interrupted.out")
if [ -n "${max_w:-}" ] && [ -n "${mode_w:-}" ]; then
  want="$((mode_w < max_w ? mode_w : max_w))x$((mode_h < max_h ? mode_h : max_h))"
  [ "$geometry" = "$want" ] || fail "window $geometry, not $want within the desktop"
else
  fail "desktop size or mode not reported"
fi

exit $failed
