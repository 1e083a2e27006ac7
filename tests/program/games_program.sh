#!/usr/bin/env bash
# Whole games in a row (F4 completes each level, at sixteen times the game speed
# so that the fades are short): the resident memory, read each time the menu is back with
# its fresh level 1, grows by at most 1 MB in all after the first game.
set -u
brelix=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build=$(cd "$2" && pwd)
cd "$build"
source "$(dirname "${BASH_SOURCE[0]}")/game_session.sh"
begin_session games
write_prefs resolution 0
# Three games keep it quick (a loaded machine on two cores, the sanitized game); the fault
# it guards against grew 2.5 MB a game.
games=${BRELIX_GAMES:-3}
sanitized=0
ldd "$brelix" | grep -q libasan && sanitized=1

give_up() {
  fail "$1"
  show_output games
  exit 1
}

resident_kb() {
  awk '/^VmRSS:/ { print $2 }' "/proc/$game_pid/status"
}

# settled_kb: the least of a few readings, so that a frame's passing allocations do not
# count as growth.
settled_kb() {
  local least="" kb
  for _ in 1 2 3 4 5; do
    kb=$(resident_kb)
    [ -z "$least" ] || [ "$kb" -lt "$least" ] && least=$kb
    sleep 0.2
  done
  echo "$least"
}

start_game games || exit 1
wait_for "^Level data/level1.txt ready$" 1 30 || give_up "level 1 not preloaded"
echo "menu: $(resident_kb) kB"
keys x
first=""
for game in $(seq 1 "$games"); do
  keys Return
  for n in 1 2 3; do
    wait_for "^Playing data/level$n.txt$" "$game" 30 || give_up "game $game: level $n did not start"
    level_running || give_up "game $game: level $n does not run"
    keys bracketright bracketright bracketright bracketright F4
  done
  wait_for "^Level data/level1.txt ready$" $((game + 1)) 30 || give_up "game $game did not return to the menu"
  kb=$(settled_kb)
  echo "after game $game: $kb kB"
  [ -n "$first" ] || first=$kb
done
# A block the frames hold for a while is not growth: the last reading is taken again
# for up to ten seconds while above the limit.
for _ in $(seq 1 50); do
  [ $((kb - first)) -le 1024 ] && break
  sleep 0.2
  now=$(resident_kb)
  [ "$now" -lt "$kb" ] && kb=$now
done
growth=$((kb - first))
echo "growth after the first game: $growth kB over $((games - 1)) games"
# AddressSanitizer keeps freed memory in quarantine: there the games only have to run.
if [ "$sanitized" -eq 1 ]; then
  echo "sanitized build: resident memory not compared"
else
  [ "$growth" -le 1024 ] || fail "resident memory grew by $growth kB after the first game"
fi
[ "$failed" -eq 0 ] || show_output games
exit $failed
