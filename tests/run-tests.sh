#!/usr/bin/env bash
# Runs the whole suite (logic, OpenGL and whole-program tests) with ctest.
# Without a display it brings up its own Xvfb and takes it down afterwards;
# preferences always go to a throw-away folder.
set -uo pipefail
build=${1:?usage: run-tests.sh BUILD_DIR}
build=$(cd "$build" && pwd)

scratch=$(mktemp -d "${TMPDIR:-/tmp}/brelix-tests.XXXXXX")
. "$(dirname "$0")/own-xvfb.sh"
cleanup() {
  stop_own_xvfb
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

start_own_xvfb "$scratch/xvfb.log" || exit 1

if ! ls /dev/snd/pcmC* >/dev/null 2>&1; then
  export SDL_AUDIODRIVER=dummy
fi
export XDG_CONFIG_HOME="$scratch/config"
mkdir -p "$XDG_CONFIG_HOME"
export BRELIX_TEST_SCRATCH="$scratch"

cd "$build"
ctest --output-on-failure -j"$(nproc)" ${BRELIX_CTEST_ARGS:-}
