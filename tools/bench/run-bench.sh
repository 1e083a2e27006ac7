#!/usr/bin/env bash
# The level benchmark in one command: builds (or reuses) the baseline of today's drawing code
# from git history into BUILD_DIR/baseline, brings up its own Xvfb when there is no display,
# and runs brelix-bench from the build folder. Arguments go to brelix-bench: [--reps R] [--quick].
set -uo pipefail
build=${1:?usage: run-bench.sh BUILD_DIR [--reps R] [--quick]}
shift
build=$(cd "$build" && pwd) || exit 1
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/brelix-bench.XXXXXX")
. "$source_dir/tests/own-xvfb.sh"
cleanup() {
  stop_own_xvfb
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
# The compiler the build folder uses, as the frame test passes it, so that both reuse one baseline.
cxx=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
bash "$source_dir/tools/bench/build-baseline.sh" "$source_dir" "$build/baseline" "${cxx:-c++}" >&2 ||
  echo "no baseline build: figures of this build only" >&2
start_own_xvfb "$scratch/xvfb.log" || exit 1
if ! ls /dev/snd/pcmC* >/dev/null 2>&1; then
  export SDL_AUDIODRIVER=dummy
fi
export XDG_CONFIG_HOME="$scratch/config"
export vblank_mode=0
cd "$build" && tools/brelix-bench --baseline "$build/baseline/brelix_frames" "$@" | grep -v '^  \|^Available Modes'
