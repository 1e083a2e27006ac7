#!/usr/bin/env bash
# The command line: --help and --version answer and exit 0 without opening a window; an
# unknown option or a stray argument exits 2 with the usage line on standard error; --data
# names the data set (the folder itself or the one holding it) from any working folder,
# and a folder without one is named and refused.
set -u
brelix=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build=$(cd "$2" && pwd)
cd "$build"
source "$(dirname "${BASH_SOURCE[0]}")/game_session.sh"
begin_session commandline
write_prefs
cd "$work"

# run_plain NAME ARG...: without a display, so that a window it opened would fail it.
run_plain() {
  local name=$1
  shift
  env -u DISPLAY SDL_VIDEODRIVER=nosuchdriver timeout 20 "$brelix" "$@" >"$work/$name.out" 2>"$work/$name.err"
  plain_status=$?
}

usage='^usage: brelix \[--help\] \[--version\] \[--window\] \[--fullscreen\] \[--fast\] \[--data DIR\] \[--record FILE\] \[--replay FILE\] \[--timedemo FILE\] \[--digest OUT\] \[--digest-at N\]'
run_plain help --help
[ "$plain_status" -eq 0 ] || fail "--help: status $plain_status"
grep -qE "$usage" "$work/help.out" || fail "--help: no usage line"
grep -qE '^  --data DIR +' "$work/help.out" || fail "--help: --data not explained"
for word in --window --fullscreen --fast Alt+Enter F11 F12; do
  grep -qF -- "$word" "$work/help.out" || fail "--help: $word not told"
done
[ -s "$work/help.err" ] && fail "--help: wrote to standard error: $(cat "$work/help.err")"

run_plain version --version
[ "$plain_status" -eq 0 ] || fail "--version: status $plain_status"
grep -qxE 'brelix [0-9]+\.[0-9]+\.[0-9]+' "$work/version.out" || fail "--version: $(cat "$work/version.out")"

# Each: the arguments, the reason expected before the usage line.
while IFS='|' read -r args reason; do
  # shellcheck disable=SC2086
  run_plain bad $args
  [ "$plain_status" -eq 2 ] || fail "$args: status $plain_status, not 2"
  [ "$(sed -n 1p "$work/bad.err")" = "$reason" ] || fail "$args: said '$(sed -n 1p "$work/bad.err")'"
  sed -n 2p "$work/bad.err" | grep -qE "$usage\$" || fail "$args: no usage line"
  [ -s "$work/bad.out" ] && fail "$args: wrote to standard output"
done <<'TABLE'
--frobnicate|brelix: unknown option '--frobnicate'
--window --fullscreen|brelix: --window and --fullscreen exclude each other
--window=yes|brelix: --window takes no argument
level1.txt|brelix: unexpected argument 'level1.txt'
--data|brelix: --data needs DIR
--version=2|brelix: --version takes no argument
TABLE

run_plain nodata --data "$work"
[ "$plain_status" -eq 1 ] || fail "--data without a data set: status $plain_status"
grep -qF "$work is no data folder and holds none" "$work/nodata.err" || fail "--data without a data set: $(cat "$work/nodata.err")"

# The data set given both ways, from a folder that holds none: the menu comes up.
for given in "$build/data" "$build"; do
  start_game data -- --data "$given" || continue
  wait_for '^"[0-9]' 1 30 || fail "--data $given: the menu did not come up"
  grep -qxF "Data folder: $build/data" "$game_out" || fail "--data $given: data folder not entered"
  kill -TERM "$game_pid"
  wait_exit 15 || fail "--data $given: exit status $game_status"
  show_output "--data $given"
done

exit $failed
