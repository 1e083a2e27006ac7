#!/usr/bin/env bash
# Records the replay regression tests again by playing the real game under Xvfb with
# xdotool, each scene in a server of its own, and writes their expected digests (a few
# minutes):
#   tests/demo/record-replays.sh BUILD [SCENE...]
# Run it after a change that is meant to alter play (or the data set), check the digests'
# differences, and commit tests/demo/replays/.
set -u
build=$(cd "${1:?usage: record-replays.sh BUILD [SCENE...]}" && pwd)
shift
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
out="$here/replays"
brelix="$build/brelix"
[ -x "$brelix" ] || { echo "no $brelix: build first"; exit 1; }
scenes=("$@")
[ ${#scenes[@]} -gt 0 ] || scenes=(complete gameover pause resize options)
[ -n "${SDL_AUDIODRIVER:-}" ] || ls /dev/snd/pcmC* >/dev/null 2>&1 || export SDL_AUDIODRIVER=dummy
unset DISPLAY

# F4 completes level 1; level 2 follows and is left.
scene_complete() {
  play_level1
  press w 0.5
  keys F4
  wait_for "^Playing data/level2.txt$" 1 30 || fail "F4 did not lead to level 2"
  leave_level
  quit_game
}

# Time sped up 64 times while the player stands: the enemies bring life to 0 and the level
# ends by itself.
scene_gameover() {
  play_level1
  keys bracketright bracketright bracketright bracketright bracketright bracketright
  wait_for "^Level data/level1.txt ready$" 2 120 || fail "no Game Over"
  quit_game
}

# Paused, the view orbits the ship and the arrows turn it; resumed, the player walks and fires.
scene_pause() {
  play_level1
  press w 1
  keys p
  press Left 0.5
  keys Up Up
  keys p
  timeout 5 xdotool mousemove_relative -- 60 0
  keys ctrl ctrl ctrl
  press s 0.5
  leave_level
  quit_game
}

# resize_to WIDTH HEIGHT: until the window has that size.
resize_to() {
  timeout 5 xdotool windowsize "$game_window" "$1" "$2"
  for _ in $(seq 1 100); do
    [ "$(window_size)" = "$1x$2" ] && return 0
    sleep 0.1
  done
  fail "the window is $(window_size), not $1x$2"
}

# The window made smaller while walking, then larger again.
scene_resize() {
  play_level1
  press w 0.5
  resize_to 640 400
  press d 0.5
  resize_to 800 500
  press w 0.5
  leave_level
  quit_game
}

# The sky switched off, then a harder difficulty (level 1 is rebuilt), then play.
scene_options() {
  keys x Down Return Return
  wait_for "^sky changed - now:0$" 1 10 || fail "Graphics did not report the sky chooser"
  keys Return
  wait_for "^sky changed - now:1$" 1 10 || fail "the sky change was not applied"
  keys Escape Escape
  point_at_item 1
  keys Return
  point_at_item 2
  keys Return
  point_at_item 0
  keys Return
  wait_for "^difficulty changed - now:1$" 1 10 || fail "the difficulty change was not applied"
  keys Escape Escape
  point_at_item 0
  play_level1
  press w 1
  leave_level
  quit_game
}

record_scene() {  # record_scene NAME: in a subshell, with a session of its own
  local name=$1
  source "$here/../program/game_session.sh"
  source "$here/../program/demo_steps.sh"
  begin_session "replay-$name"
  write_prefs
  start_game "$name" -- --record "$work/$name.demo" || exit 1
  wait_for "^Level data/level1.txt ready$" 1 30 || fail "level 1 not preloaded"
  "scene_$name"
  [ "$failed" -eq 0 ] || { show_output "$name"; exit 1; }
  # The expected state: a timedemo's digest, the same on a second playback.
  local run
  for run in 1 2; do
    timeout 300 "$brelix" --timedemo "$work/$name.demo" --digest "$work/$name.$run" >"$work/$name.play$run" 2>&1 ||
      { cat "$work/$name.play$run"; fail "$name: playback $run ended with status $?"; exit 1; }
  done
  cmp -s "$work/$name.1" "$work/$name.2" || { fail "$name: two playbacks differ"; exit 1; }
  cp "$work/$name.demo" "$out/$name.demo" && cp "$work/$name.1" "$out/$name.digest"
  echo "$name: $(grep -c '^F ' "$out/$name.demo") frames recorded"
}

mkdir -p "$out"
status=0
# One after another: servers started together could take the same display number.
for name in "${scenes[@]}"; do
  declare -F "scene_$name" >/dev/null || { echo "no scene $name (scenes: complete gameover pause resize options)"; exit 2; }
  log="${TMPDIR:-/tmp}/brelix-record-$name.log"
  if ( record_scene "$name" ) >"$log" 2>&1; then
    tail -n 1 "$log"
  else
    echo "$name: FAILED"
    cat "$log"
    status=1
  fi
  rm -f "$log"
done
exit $status
