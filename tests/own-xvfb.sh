# Sourced by the test runner, the whole-game and frame tests and the tools: brings up a
# private Xvfb when there is no display. Sets DISPLAY and own_xvfb_pid; stop_own_xvfb takes
# it down.
# -noreset: the server must not reset when its last client leaves, or an SDL start
# racing that reset fails.
own_xvfb_pid=""

start_own_xvfb() {  # start_own_xvfb LOGFILE
  local log=$1 number="$1.display"
  [ -n "${DISPLAY:-}" ] && return 0
  # -displayfd: the server takes the first free display number itself and writes it once
  # it listens. A number picked here raced the tests starting beside it: two of them could
  # end up on one server, where each game took the other's keyboard focus and its keys.
  rm -f "$number"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$number" >"$log" 2>&1 &
  own_xvfb_pid=$!
  for _ in $(seq 1 600); do
    if grep -qx '[0-9][0-9]*' "$number" 2>/dev/null &&
      DISPLAY=":$(head -n 1 "$number")" xdpyinfo >/dev/null 2>&1; then
      export DISPLAY=":$(head -n 1 "$number")"
      return 0
    fi
    kill -0 "$own_xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  stop_own_xvfb
  echo "Xvfb did not start:" >&2
  cat "$log" >&2
  return 1
}

stop_own_xvfb() {
  if [ -n "$own_xvfb_pid" ]; then
    kill "$own_xvfb_pid" 2>/dev/null
    wait "$own_xvfb_pid" 2>/dev/null
    own_xvfb_pid=""
  fi
}

# begin_tool_display NAME: for the tool scripts. A scratch folder $scratch and, when there is
# no display, a private Xvfb, both taken down at exit; sound off without a sound card;
# preferences inside the scratch folder.
begin_tool_display() {
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
  trap 'stop_own_xvfb; rm -rf "$scratch"' EXIT
  trap 'exit 130' INT TERM
  start_own_xvfb "$scratch/xvfb.log" || exit 1
  if ! ls /dev/snd/pcmC* >/dev/null 2>&1; then
    export SDL_AUDIODRIVER=dummy
  fi
  export XDG_CONFIG_HOME="$scratch/config"
}
