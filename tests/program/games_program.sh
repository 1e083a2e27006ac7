#!/usr/bin/env bash
# Whole games in a row (F4 completes each level, at sixteen times the game speed
# so that the fades are short): the resident memory, read each time the menu is back with
# its fresh level 1, grows by at most 1 MB in all after the first game. Each reading has
# the game's allocator give its free pages back first (docs/memory.md).
set -u
brelix=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build=$(cd "$2" && pwd)
cd "$build"
source "$(dirname "${BASH_SOURCE[0]}")/game_session.sh"
begin_session games
write_prefs resolution 0
# Three games keep it quick (a loaded machine on two cores, the sanitized game); the fault
# it guards against grew 2.5 MB a game, about 1 MB a game in these readings.
games=${BRELIX_GAMES:-3}
sanitized=0
ldd "$brelix" | grep -q libasan && sanitized=1

give_up() {
  fail "$1"
  show_output games
  exit 1
}

# trim_game: the game gives its allocator's free pages back (brelix_trim_on_request.so,
# preloaded), answered once done; a machine starved of CPU may take seconds.
trim_game() {
  timeout 30 sh -c 'printf x >"$1" && head -c 1 "$2" >/dev/null' sh "$work/trim" "$work/trim.done"
}

# resident_kb: nothing when the game did not answer.
resident_kb() {
  if [ "$sanitized" -eq 0 ]; then
    trim_game || return 1
  fi
  awk '/^VmRSS:/ { print $2 }' "/proc/$game_pid/status"
}

# settled_kb: the middle of twenty readings, so that neither the blocks of a frame in
# flight nor a moment without them counts.
settled_kb() {
  local kb readings=()
  for _ in $(seq 1 20); do
    kb=$(resident_kb) || return 1
    readings+=("$kb")
    sleep 0.05
  done
  printf '%s\n' "${readings[@]}" | sort -n | sed -n 10p
}

# mappings FILE: resident kB per mapping of the game by name (the heap, each library, the
# driver's files), the anonymous ones together by their permissions (data; the driver's
# compiled code).
mappings() {
  awk '/^[0-9a-f]+-[0-9a-f]+ / { name = NF >= 6 ? $6 : "[anonymous:" $2 "]" }
    /^Rss:/ { kb[name] += $2 }
    END { for (name in kb) print name, kb[name] }' "/proc/$game_pid/smaps" | sort >"$1"
}

# grown_where: the mappings whose resident size moved by 64 kB or more since the first game.
grown_where() {
  echo "resident kB by mapping, after game 1 -> after the last game:"
  join -a 1 -a 2 -e 0 -o 0,1.2,2.2 "$work/mappings.first" "$work/mappings.last" |
    awk '{ d = $3 - $2 } d >= 64 || d <= -64 { printf "  %+7d  %7d -> %7d  %s\n", d, $2, $3, $1 }' | sort -rn
}

trim=()
if [ "$sanitized" -eq 0 ]; then
  mkfifo "$work/trim" "$work/trim.done"
  trim=(LD_PRELOAD="$build/tests/brelix_trim_on_request.so" BRELIX_TRIM_FIFO="$work/trim")
fi
start_game games "${trim[@]}" || exit 1
wait_for "^Level data/level1.txt ready$" 1 30 || give_up "level 1 not preloaded"
kb=$(resident_kb) || give_up "the game did not give its free pages back"
echo "menu: $kb kB"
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
  [ -n "$kb" ] || give_up "game $game: the game did not give its free pages back"
  echo "after game $game: $kb kB"
  if [ -z "$first" ]; then
    first=$kb
    mappings "$work/mappings.first"
  fi
done
# A block the frames hold for a while is not growth: the last reading is taken again
# a few times while above the limit.
for _ in 1 2 3 4 5; do
  [ "$sanitized" -eq 1 ] || [ $((kb - first)) -le 1024 ] && break
  now=$(settled_kb)
  [ -n "$now" ] && [ "$now" -lt "$kb" ] && kb=$now
done
mappings "$work/mappings.last"
growth=$((kb - first))
echo "growth after the first game: $growth kB over $((games - 1)) games"
# AddressSanitizer keeps freed memory in quarantine: there the games only have to run.
if [ "$sanitized" -eq 1 ]; then
  echo "sanitized build: resident memory not compared"
else
  if [ "$growth" -gt 1024 ]; then
    fail "resident memory grew by $growth kB after the first game"
    grown_where
  fi
fi
[ "$failed" -eq 0 ] || show_output games
exit $failed
