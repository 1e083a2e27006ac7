#!/usr/bin/env bash
# Runs the whole suite (logic, OpenGL and whole-program tests) with ctest.
# Without a display it brings up its own Xvfb and takes it down afterwards;
# preferences always go to a throw-away folder.
set -uo pipefail
build=${1:?usage: run-tests.sh BUILD_DIR}
build=$(cd "$build" && pwd)

scratch=$(mktemp -d "${TMPDIR:-/tmp}/brelix-tests.XXXXXX")
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

if [ -z "${DISPLAY:-}" ]; then
  n=99
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$n"
  for _ in $(seq 1 100); do
    xdpyinfo >/dev/null 2>&1 && break
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then
      echo "Xvfb did not start:" >&2; cat "$scratch/xvfb.log" >&2; exit 1
    fi
    sleep 0.1
  done
  xdpyinfo >/dev/null 2>&1 || { echo "Xvfb on $DISPLAY does not answer" >&2; exit 1; }
fi

if ! ls /dev/snd/pcmC* >/dev/null 2>&1; then
  export SDL_AUDIODRIVER=dummy
fi
export XDG_CONFIG_HOME="$scratch/config"
mkdir -p "$XDG_CONFIG_HOME"
export BRELIX_TEST_SCRATCH="$scratch"

cd "$build"
ctest --output-on-failure -j"$(nproc)" ${BRELIX_CTEST_ARGS:-}
