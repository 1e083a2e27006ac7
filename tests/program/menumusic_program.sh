#!/usr/bin/env bash
# The menu plays the preloaded level's music at the Music option's volume from its first
# sample: with Off stored the sound SDL writes is silence from the start; with Loud it is
# not, and choosing Off in the menu silences it at once. The sound is taken from SDL's disk
# audio driver, which writes what the mixer plays into a file, in time with the game.
set -u
brelix=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build=$(cd "$2" && pwd)
cd "$build"
source "$(dirname "${BASH_SOURCE[0]}")/game_session.sh"
begin_session menumusic

# 44100 frames a second of two 16-bit channels.
second=176400

# file_size FILE: its size in bytes, 0 while it does not exist.
file_size() {
  stat -c %s "$1" 2>/dev/null || echo 0
}

# wait_size FILE BYTES [SECONDS]: until the file holds at least BYTES.
wait_size() {
  local tries=$((${3:-30} * 10))
  for _ in $(seq 1 "$tries"); do
    [ "$(file_size "$1")" -ge "$2" ] && return 0
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ "$(file_size "$1")" -ge "$2" ]
}

# loud_bytes FILE FROM COUNT: how many of COUNT bytes from offset FROM are not 0.
loud_bytes() {
  tail -c +$(($2 + 1)) "$1" | head -c "$3" | tr -d '\000' | wc -c
}

# Off stored: silence from the first sample, for three seconds of menu.
write_prefs music 3
sound="$work/off.raw"
start_game off SDL_AUDIODRIVER=disk "SDL_DISKAUDIOFILE=$sound" || exit 1
wait_for "^Level data/level1.txt ready$" 1 30 || fail "off: level 1 not preloaded"
wait_size "$sound" $((3 * second)) 60 || fail "off: the disk driver wrote $(file_size "$sound") bytes"
loud=$(loud_bytes "$sound" 0 $((3 * second)))
echo "music Off: $loud bytes not silent in the first 3 s"
[ "$loud" -eq 0 ] || fail "music Off plays in the menu ($loud bytes not silent)"
stop_game

# Loud stored: the music is heard; Off chosen on the Sound screen silences it.
write_prefs music 0
sound="$work/loud.raw"
start_game loud SDL_AUDIODRIVER=disk "SDL_DISKAUDIOFILE=$sound" || exit 1
wait_for "^Level data/level1.txt ready$" 1 30 || fail "loud: level 1 not preloaded"
from=$(file_size "$sound")
wait_size "$sound" $((from + 2 * second)) 60 || fail "loud: the disk driver wrote $(file_size "$sound") bytes"
loud=$(loud_bytes "$sound" "$from" $((2 * second)))
echo "music Loud: $loud of $((2 * second)) bytes not silent"
[ "$loud" -gt $((second / 2)) ] || fail "music Loud is not heard in the menu ($loud bytes not silent)"

# music_off: Music stepped on the Sound screen until it stands at Off, one press at a time
# (under load a press may come with a repeat of the menu's own and step twice).
music_off() {
  local n
  for _ in $(seq 1 8); do
    [ "$(grep -E '^modified key:music value:' "$game_out" | tail -n 1)" = "modified key:music value:3" ] && return 0
    n=$(count_lines '^modified key:music value:')
    keys Return
    wait_for '^modified key:music value:' $((n + 1)) 20 || return 1
  done
  return 1
}

# Options, Sound, then Music stepped from Loud through Medium and Soft to Off; two seconds
# taken from a second after it stands at Off (what the mixer had in hand may still be
# written), as long as no late repeat stepped it on meanwhile.
keys x Down Return Down Return
silent=""
for _ in 1 2 3; do
  music_off || { fail "the Music chooser did not reach Off"; break; }
  from=$(($(file_size "$sound") + second))
  wait_size "$sound" $((from + 2 * second)) 60 || { fail "off in the menu: the disk driver wrote $(file_size "$sound") bytes"; break; }
  [ "$(grep -E '^modified key:music value:' "$game_out" | tail -n 1)" = "modified key:music value:3" ] || continue
  silent=$(loud_bytes "$sound" "$from" $((2 * second)))
  break
done
echo "music Off chosen in the menu: ${silent:-?} bytes not silent in 2 s"
[ "$silent" = 0 ] || fail "music Off chosen in the menu still plays (${silent:-?} bytes not silent)"

[ "$failed" -eq 0 ] || show_output loud
exit $failed
