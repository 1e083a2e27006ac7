#!/usr/bin/env bash
# A pad as a player uses it: a virtual SDL2 game controller (tests/program/VirtualPad.cpp,
# preloaded) plugged in while the menu runs is picked up; its d-pad, stick, A and B walk the
# menu; in the level Start pauses, the left stick walks and strafes, the right stick looks,
# a stick resting inside its dead zone does nothing; pulled out while held it lets go, and
# plugged in again it is found, its Back leaving the level for the menu.
set -u
brelix=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build=$(cd "$2" && pwd)
cd "$build"
source "$(dirname "${BASH_SOURCE[0]}")/game_session.sh"
begin_session gamepad
write_prefs resolution 0

give_up() {
  fail "$1"
  show_output gamepad
  exit 1
}

# pad COMMAND...: one line to the virtual pad, answered once done.
pad() {
  local answer
  echo "$*" >"$work/pad"
  answer=$(timeout 40 head -n 1 "$work/pad.done")
  [ "$answer" = "ok" ] || give_up "the virtual pad refused \"$*\": $answer"
}

# press BUTTON: down and up again, each held over a few frames, as a thumb does.
press() {
  pad button "$1" 1
  hold_on 0.2
  pad button "$1" 0
  hold_on 0.2
}

# tilt AXIS VALUE SECONDS: the axis pushed that far for that long, then let go.
tilt() {
  pad axis "$1" "$2"
  hold_on "$3"
  pad axis "$1" 0
}

# played AXIS VALUE SECONDS: resumed with Start, the axis held, paused with Start; the
# two pause lines into $before and $after.
pauses=0
played() {
  before=$(paused_line "$pauses")
  press 6
  tilt "$@"
  press 6
  pauses=$((pauses + 1))
  after=$(paused_line "$pauses")
}

mkfifo "$work/pad" "$work/pad.done"
start_game gamepad LD_PRELOAD="$build/tests/brelix_virtual_pad.so" BRELIX_PAD_FIFO="$work/pad" || exit 1
wait_for "^Level data/level1.txt ready$" 1 30 || give_up "level 1 not preloaded"
[ "$(count_lines '^Gamepad ')" -eq 0 ] || give_up "a pad was found before one was plugged in"
pad attach
wait_for "^Gamepad " 1 10 || give_up "the pad plugged in was not picked up"

# The menu: intro off; d-pad down to Options, A, A into Graphics (its sky chooser tells).
keys x
press 12
press 0
press 0
wait_for "^sky changed - now:0$" 1 10 || give_up "d-pad down, A, A did not enter Graphics"
# B twice back to the main screen, the stick up to Play, A.
press 1
press 1
tilt 1 -32767 0.2
hold_on 0.2
press 0
wait_for "^Playing data/level1.txt$" 1 10 || give_up "B, B, stick up, A did not start level 1"

level_running || give_up "level 1 does not run"
key_down Escape
wait_for "^Fly-by over$" 1 30 || give_up "Escape held did not end the fly-by"
key_up Escape
wait_for "^Landed$" 1 60 || give_up "no landing in level 1"
press 6
wait_for "^Paused at " 1 10 || give_up "Start did not pause the level"
pauses=1

# pushed AXIS VALUE: played for 1.5 s, the distance moved into $distance. A loaded machine
# may take a push made just after Start while the level is still paused: pushed again, at
# most three times, until the player moves.
pushed() {
  for _ in 1 2 3; do
    played "$1" "$2" 1.5
    distance=$(moved "$before" "$after")
    awk -v d="$distance" 'BEGIN { exit !(d > 50) }' && break
  done
}
pushed 1 -32767
walked=$distance
pushed 0 32767
strafed=$distance
played 1 -6000 1.5
rested=$(moved "$before" "$after")
played 2 32767 0.4
looked=$(turned "$before" "$after")
echo "stick forward walked $walked, across strafed $strafed, inside the dead zone $rested; right stick turned $looked degrees"
awk -v d="$walked" 'BEGIN { exit !(d > 50) }' || fail "the left stick does not walk ($walked)"
awk -v d="$strafed" 'BEGIN { exit !(d > 50) }' || fail "the left stick does not strafe ($strafed)"
awk -v d="$rested" 'BEGIN { exit !(d < 1) }' || fail "a stick inside its dead zone moved the player ($rested)"
awk -v t="$looked" 'BEGIN { exit !(t < -3) }' || fail "the right stick pushed right did not turn right ($looked)"

# Pulled out with the stick held forward: the player stops; the pause notices it gone.
before=$(paused_line "$pauses")
press 6
pad axis 1 -32767
hold_on 0.3
pad detach
hold_on 1.5
keys p
pauses=$((pauses + 1))
gone=$(paused_line "$pauses")
keys p
hold_on 1.5
keys p
pauses=$((pauses + 1))
after=$(paused_line "$pauses")
stopped=$(moved "$gone" "$after")
echo "after the pad was pulled out the player moved $stopped"
awk -v d="$stopped" 'BEGIN { exit !(d < 1) }' || fail "the stick held when the pad was pulled out still moves ($stopped)"
wait_for "^Gamepad removed$" 1 10 || fail "the pad pulled out was not noticed while paused"

# Plugged in again while paused: found, and its Back leaves the level.
pad attach
wait_for "^Gamepad " 2 10 || give_up "the pad plugged in again was not found"
# A loaded machine may draw no frame while the button is down: pressed again until it acts
# (in the menu's first screen Back does nothing more).
for _ in $(seq 1 10); do
  press 4
  wait_for "^Level data/level1.txt ready$" 2 3 && break
done
wait_for "^Level data/level1.txt ready$" 2 30 || fail "Back did not leave the level for the menu"
[ "$failed" -eq 0 ] || show_output gamepad
exit "$failed"
