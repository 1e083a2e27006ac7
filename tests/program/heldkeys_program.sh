#!/usr/bin/env bash
# Keys held across a change of state act once: their repeats do nothing in a state the
# player did not press them in. Each key is held for seconds, as a player who keeps it
# down would.
#   - Escape held in the menu when Play starts: the fly-by goes on until a new press.
#   - Escape held from the fly-by through the landing into play: the level goes on (F4
#     then completes it), and into level 2, whose fly-by goes on.
#   - A new press after the landing ends the level.
#   - Space held when the last level is completed: the menu does not start a game until
#     a new press.
set -u
brelix=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build=$(cd "$2" && pwd)
cd "$build"
source "$(dirname "${BASH_SOURCE[0]}")/game_session.sh"
begin_session heldkeys
write_prefs resolution 0

give_up() {
  fail "$1"
  show_output heldkeys
  exit 1
}

start_game heldkeys || exit 1
wait_for "^Level data/level1.txt ready$" 1 30 || give_up "level 1 not preloaded"
keys x

# Escape held in the menu, Play chosen with Return.
key_down Escape
timeout 5 xdotool key Return
wait_for "^Playing data/level1.txt$" 1 20 || give_up "Play did not start level 1"
level_running || give_up "level 1 does not run"
hold_on 2
[ "$(count_lines '^Fly-by over$')" -eq 0 ] || fail "Escape held since the menu skipped the fly-by"
key_up Escape

# Escape held from the fly-by into play.
key_down Escape
wait_for "^Fly-by over$" 1 20 || give_up "a new press of Escape did not skip the fly-by"
wait_for "^Landed$" 1 60 || give_up "no landing in level 1"
hold_on 2
timeout 5 xdotool key F4
for _ in $(seq 1 600); do
  [ "$(count_lines '^Playing data/level2.txt$')" -ge 1 ] && break
  [ "$(count_lines '^Level data/level1.txt ready$')" -ge 2 ] && break
  sleep 0.1
done
[ "$(count_lines '^Level data/level1.txt ready$')" -lt 2 ] || give_up "Escape held since the fly-by ended level 1"
[ "$(count_lines '^Playing data/level2.txt$')" -ge 1 ] || give_up "F4 with Escape held did not lead to level 2"

# Still held into level 2.
level_running || give_up "level 2 does not run"
hold_on 2
[ "$(count_lines '^Fly-by over$')" -eq 1 ] || fail "Escape held since level 1 skipped the fly-by of level 2"
key_up Escape

# New presses: the fly-by ends, and after the landing the level.
keys Escape
wait_for "^Fly-by over$" 2 20 || give_up "a new press of Escape did not skip the fly-by of level 2"
wait_for "^Landed$" 2 60 || give_up "no landing in level 2"
keys Escape
wait_for "^Level data/level1.txt ready$" 2 30 || give_up "a new press of Escape after the landing did not end level 2"
[ "$(count_lines '^Playing data/level3.txt$')" -eq 0 ] || fail "level 3 followed a level left with Escape"

# A new game to the end of level 3, with space pressed during its last fade and held into
# the menu (X repeats only the key pressed last, so nothing is pressed after it).
keys Return
wait_for "^Playing data/level1.txt$" 2 20 || give_up "a new press of Return did not start a game"
for n in 2 3; do
  level_running || give_up "level $((n - 1)) does not run"
  keys F4
  wait_for "^Playing data/level$n.txt$" $((4 - n)) 30 || give_up "F4 did not lead to level $n"
done
level_running || give_up "level 3 does not run"
keys F4
key_down space
wait_for "^Level data/level1.txt ready$" 3 30 || give_up "level 3 completed did not lead back to the menu"
hold_on 3
[ "$(count_lines '^Playing data/level1.txt$')" -eq 2 ] || fail "space held when the last level ended started a game"
key_up space
keys space
wait_for "^Playing data/level1.txt$" 3 20 || fail "a new press of space did not start a game"

show_output heldkeys
exit $failed
