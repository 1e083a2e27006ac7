#!/usr/bin/env bash
# Runs the level benchmark from the build folder; without a display it brings up its own
# Xvfb and takes it down afterwards. Arguments go to brelix_bench: [frames [width height]].
set -uo pipefail
build=${1:?usage: run-bench.sh BUILD_DIR [frames [width height]]}
shift
build=$(cd "$build" && pwd) || exit 1
scratch=$(mktemp -d "${TMPDIR:-/tmp}/brelix-bench.XXXXXX")
. "$(dirname "$0")/../../tests/own-xvfb.sh"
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
cd "$build" && tools/brelix_bench "$@"
