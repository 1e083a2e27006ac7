#!/usr/bin/env bash
# Hostile recordings, each made from a sound one with sed, awk, head or printf, through the
# real game under a time limit (and a memory limit, but for the sanitized game): every one
# ends with its message and status and none is reported as played back. Then what fails
# around a playback: digests that cannot or must not be written, quit signals during a
# replay, write failures while recording, the playback's scratch folder.
set -u
brelix=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build=$(cd "$2" && pwd)
cd "$build"
source "$(dirname "${BASH_SOURCE[0]}")/game_session.sh"
sound="$(cd "$(dirname "${BASH_SOURCE[0]}")/../demo/replays" && pwd)/pause.demo"
begin_session hostile
# The game's scratch folders go here, where the sanitized run looks for reports too.
export TMPDIR="$work/tmp"
mkdir -p "$TMPDIR"
# AddressSanitizer reserves terabytes of address space: no memory limit for it.
memory_kb=4000000
grep -q __asan_init "$brelix" && memory_kb=unlimited

# Damage at the first tick line of frame 4 (after a frame has been paced).
at_frame4_ticks() { awk -v to="$1" 'f == 0 && /^F 3 / { f = 1; print; next }
  f == 1 && /^T / { print to; f = 2; next } { print }' "$sound"; }
# The first line matching PATTERN replaced by LINE.
first_line() { awk -v from="$1" -v to="$2" 'f == 0 && $0 ~ from { print to; f = 1; next } { print }' "$sound"; }
header() { awk '{ print } /^frames$/ { exit }' "$sound"; }
lines=$(wc -l <"$sound")

h=$work/h
mkdir -p "$h"
at_frame4_ticks "T 5" >"$h/backwards.demo"
at_frame4_ticks "T 4294967295" >"$h/jump.demo"
at_frame4_ticks "T 4294967296" >"$h/past32.demo"
first_line '^E 2 ' "E 2 0 1 53 4294967295 4294967295 0" >"$h/keysym.demo"
first_line '^E 1 ' "E 16 -1 -1" >"$h/resize.demo"
first_line '^M ' "M 0 -2147483648 2147483648" >"$h/mouse.demo"
sed 's/^invertaxis = 0$/invertaxis = 1/' "$sound" | awk 'f == 0 && /^R / { print "R 0 -2147483648 -2147483648"; f = 1; next } { print }' >"$h/relative.demo"
first_line '^N$' "N
K 400:1" >"$h/keys.demo"
# The frame the first key-less frame of the recording belongs to.
keys_frame=$(awk '/^F / { n++ } /^N$/ { print n + 1; exit }' "$sound")
# Half the lines, and never ending on a frame's closing line: the cut falls inside a frame.
head -n $((lines / 2)) "$sound" | sed '${/^F /d}' >"$h/cut.demo"
head -c -9 "$sound" >"$h/cutline.demo"
cat "$sound" "$sound" >"$h/twice.demo"
{ header; printf 'T 1\0\n'; } >"$h/nul.demo"
{ header; printf 'T %05000d\n' 1; } >"$h/longline.demo"
{ printf 'brelix-demo 1\ngame '; head -c 67108864 /dev/zero | tr '\0' x; echo; } >"$h/longheader.demo"
sed 's/^prefs 13$/prefs 4000000000/' "$sound" >"$h/prefs.demo"
truncate -s 600M "$h/huge.demo"
mkfifo "$h/fifo.demo"
mkdir "$h/folder.demo"
# A stall of 500 s in the recording: waited for a second at most.
awk '/^T / && ++n == 40 { d = 500000 } /^T / { $2 += d } { print }' "$sound" >"$h/stall.demo"

# name|status|seconds|message (grep -E)|arguments
cases="backwards|3|60|holds ticks going backwards at frame 4: \"T 5\"|--replay $h/backwards.demo
jump|3|60|a jump of the ticks longer than the recorder allows at frame 4|--replay $h/jump.demo
past32|3|60|holds damaged ticks at frame 4|--replay $h/past32.demo
keysym|3|60|holds a damaged event at frame [0-9]+: \"E 2 0 1 53 4294967295|--timedemo $h/keysym.demo
resize|3|60|holds a damaged event at frame 1: \"E 16 -1 -1\"|--timedemo $h/resize.demo
mouse|3|60|holds a damaged mouse reading at frame 1|--timedemo $h/mouse.demo
relative|3|60|holds a damaged mouse reading at frame [0-9]+: \"R 0 -2147483648|--timedemo $h/relative.demo
keys|3|60|holds damaged key changes at frame $keys_frame: \"K 400:1\"|--timedemo $h/keys.demo
cut|4|90|ends inside frame [0-9]+: it was cut off|--timedemo $h/cut.demo
cutline|4|120|ends inside a line at frame [0-9]+: it was cut off|--timedemo $h/cutline.demo
twice|4|120|holds more after the game ended at frame [0-9]+: \"brelix-demo 1\"|--timedemo $h/twice.demo
nul|3|60|holds a NUL byte at frame 1|--timedemo $h/nul.demo
longline|3|60|holds a line too long at frame 1: \"T 0000|--timedemo $h/longline.demo
longheader|2|20|has a header line longer than 4096 bytes: \"game xxx|--replay $h/longheader.demo
prefs|2|20|has a damaged header at \"prefs 4000000000\"|--replay $h/prefs.demo
huge|2|20|is larger than [0-9]+ bytes|--replay $h/huge.demo
fifo|2|20|is no regular file|--replay $h/fifo.demo
folder|2|20|is no regular file|--replay $h/folder.demo
zero|2|20|/dev/zero is no regular file|--replay /dev/zero
stall|3|120|Play parts from the recording|--replay $h/stall.demo
digestself|2|20|would overwrite the recording it plays|--timedemo $h/twice.demo --digest $h/twice.demo
digestfull|2|20|The digest /dev/full cannot be written: it is no regular file|--timedemo $sound --digest /dev/full
digestnowhere|2|20|The digest $work/nowhere/d.txt cannot be written|--timedemo $sound --digest $work/nowhere/d.txt"

run_case() {  # run_case NAME SECONDS ARG...: output into $h/NAME.out, status into $h/NAME.status
  local name=$1 seconds=$2
  shift 2
  (
    ulimit -v "$memory_kb"
    timeout -k 5 "$seconds" "$brelix" "$@" >"$h/$name.out" 2>&1
    echo $? >"$h/$name.status"
  )
}

# Four at a time, on this test's own X server (whose server is a job of this shell too).
running=()
while IFS='|' read -r name want seconds message arguments; do
  # shellcheck disable=SC2086
  run_case "$name" "$seconds" $arguments &
  running+=($!)
  if [ ${#running[@]} -ge 4 ]; then
    wait "${running[0]}"
    running=("${running[@]:1}")
  fi
done <<<"$cases"
for pid in "${running[@]}"; do wait "$pid"; done

while IFS='|' read -r name want seconds message arguments; do
  got=$(cat "$h/$name.status" 2>/dev/null || echo none)
  [ "$got" = 124 ] && fail "$name: still running after $seconds s (--${arguments#--})"
  [ "$got" = "$want" ] || { tail -5 "$h/$name.out"; fail "$name: status $got, not $want"; }
  grep -qE "$message" "$h/$name.out" || { tail -5 "$h/$name.out"; fail "$name: no message like '$message'"; }
  grep -F "Played back" "$h/$name.out" && fail "$name: reported as played back"
  awk 'length > 400 { exit 1 }' "$h/$name.out" || fail "$name: a line of over 400 characters in the output"
done <<<"$cases"
grep -qF "Playing back" "$h/digestnowhere.out" && fail "digestnowhere: the playback ran before the digest was found unwritable"
[ -z "$(ls -A "$TMPDIR")" ] || fail "left in TMPDIR: $(ls "$TMPDIR")"

# A quit signal during a replay ends it, told, with the status of a refused recording.
# (A job started in the background has SIGINT ignored, which the game keeps: reset here.)
for signal in TERM INT; do
  start_game "sig$signal" --default-signal=INT -- --replay "$sound" || continue
  wait_for "^Level data/level1.txt ready$" 1 60 || fail "$signal: the replay did not start"
  kill -"$signal" "$game_pid"
  wait_exit 20
  [ "$game_status" = 2 ] || fail "SIG$signal during a replay: status $game_status, not 2"
  grep -qE "^The playback of .* stops at frame [0-9]+: the game was asked to quit$" "$game_out" ||
    { show_output "sig$signal"; fail "SIG$signal during a replay: not told"; }
done
[ -z "$(ls -A "$TMPDIR")" ] || fail "a replay ended by a signal left in TMPDIR: $(ls "$TMPDIR")"

# Recording onto a device that takes nothing, and into a file over the size limit.
run_case recordfull 60 --record /dev/full
[ "$(cat "$h/recordfull.status")" = 1 ] || fail "recording onto /dev/full: status $(cat "$h/recordfull.status"), not 1"
grep -qF "The recording /dev/full cannot be written any further (No space left on device)" "$h/recordfull.out" ||
  { tail -5 "$h/recordfull.out"; fail "recording onto /dev/full: not told"; }
(
  ulimit -f 8
  run_case recordlimit 60 --record "$h/limit.demo"
)
[ "$(cat "$h/recordlimit.status")" = 1 ] || fail "recording past ulimit -f: status $(cat "$h/recordlimit.status"), not 1"
grep -qF "The recording $h/limit.demo cannot be written any further (File too large)" "$h/recordlimit.out" ||
  { tail -5 "$h/recordlimit.out"; fail "recording past ulimit -f: not told"; }
[ "$(tail -n 1 "$h/limit.demo" | cut -c1-2)" = "F " ] || fail "the recording past ulimit -f does not end with a whole frame"
run_case limitplay 120 --timedemo "$h/limit.demo"
[ "$(cat "$h/limitplay.status")" = 4 ] && grep -qE "ends after frame [0-9]+ while the game goes on: it was cut off" "$h/limitplay.out" ||
  { tail -5 "$h/limitplay.out"; fail "the recording stopped by ulimit -f does not play as cut off"; }

# More preferences lines than a recording holds: refused before the game starts.
mkdir -p "$XDG_CONFIG_HOME/brelix"
seq 1 1001 | sed 's/^/comment = /' >"$prefs"
run_case manyprefs 20 --record "$h/prefs.demo"
[ "$(cat "$h/manyprefs.status")" = 2 ] && grep -qF "cannot hold the preferences in force" "$h/manyprefs.out" ||
  { cat "$h/manyprefs.out"; fail "a recording with 1001 preferences lines was not refused"; }
write_prefs

# A scratch folder left by a killed game is removed at the next start, a living one's kept.
sleep 60 &
alive=$!
dead=$(bash -c 'echo $$')
for pid in "$dead" "$alive"; do
  mkdir -p "$TMPDIR/brelix-playback.$pid.abcdef/brelix"
  echo "fog = 0" >"$TMPDIR/brelix-playback.$pid.abcdef/brelix/Brelix3.pref"
done
run_case stale 20 --replay /dev/zero
[ -d "$TMPDIR/brelix-playback.$dead.abcdef" ] && fail "the scratch folder of a dead game was left"
[ -f "$TMPDIR/brelix-playback.$alive.abcdef/brelix/Brelix3.pref" ] || fail "the scratch folder of a running game was removed"
kill "$alive"
wait "$alive" 2>/dev/null
exit $failed
