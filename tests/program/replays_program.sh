#!/usr/bin/env bash
# The recorded games in tests/demo/replays (a level completed, a Game Over, a pause and
# resume, resizes during play, options changed and applied) played back at timedemo speed:
# each must follow its recording frame for frame and end in its expected digest.
# A recording refused because the data set or a level file changed, or a change of play,
# is told with what to do.
set -u
brelix=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build=$(cd "$2" && pwd)
cd "$build"
source "$(dirname "${BASH_SOURCE[0]}")/game_session.sh"
replays=$(cd "$(dirname "${BASH_SOURCE[0]}")/../demo/replays" && pwd)
begin_session replays
rerecord="tests/demo/record-replays.sh BUILD, look at the digests' differences and commit tests/demo/replays"

# play DEMO OUT DIGEST: the playback's exit status. One still running after 250 s is told with
# its threads (name and wait channel; their stacks where gdb is installed), then killed: 124.
play() {
  "$brelix" --timedemo "$1" --digest "$3" >"$2" 2>&1 &
  local pid=$! task
  for _ in $(seq 1 2500); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "$(basename "$1"): still running after 250 s, in these threads:"
    for task in /proc/"$pid"/task/*; do
      echo "  $(cat "$task/comm" 2>/dev/null) waiting in $(cat "$task/wchan" 2>/dev/null)"
    done
    if command -v gdb >/dev/null; then
      timeout 60 gdb -batch -p "$pid" -ex "thread apply all bt" 2>/dev/null | grep -E '^(Thread |#)' | head -200
    fi
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null
    return 124
  fi
  wait "$pid"
}

count=0
for demo in "$replays"/*.demo; do
  name=$(basename "$demo" .demo)
  count=$((count + 1))
  play "$demo" "$work/$name.out" "$work/$name.digest"
  status=$?
  grep -E '^timedemo ' "$work/$name.out" | sed "s/^/$name: /"
  case $status in
  0) ;;
  2)
    grep -F "does not fit" "$work/$name.out"
    fail "$name: the recording was made against other data or another screen. If the data set or a level file was changed on purpose, record the replays again: $rerecord"
    continue
    ;;
  3)
    grep -E "Play parts|out of step" "$work/$name.out"
    fail "$name: play has changed (first frame above). If the change of play is meant, record the replays again: $rerecord"
    ;;
  *)
    tail -20 "$work/$name.out"
    fail "$name: playback ended with status $status"
    continue
    ;;
  esac
  if ! cmp -s "$replays/$name.digest" "$work/$name.digest"; then
    diff "$replays/$name.digest" "$work/$name.digest" | head -20
    fail "$name: the state after playback differs from $name.digest. If meant: $rerecord"
  fi
done
[ "$count" -ge 5 ] || fail "only $count recordings in $replays"
exit $failed
