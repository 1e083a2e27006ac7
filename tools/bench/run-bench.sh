#!/usr/bin/env bash
# The level benchmark in one command: builds (or reuses) the baseline of today's drawing code
# from git history into BUILD_DIR/baseline, brings up its own Xvfb when there is no display,
# runs brelix-bench from the build folder and a timedemo of each recording in tests/demo/replays,
# then writes the measured tables into docs/performance.md (between its marker lines; not with
# --quick or --pictures). Arguments go to brelix-bench: [--reps R] [--quick].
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
load_before=$(cut -d' ' -f1 /proc/loadavg)
(cd "$build" && tools/brelix-bench --baseline "$build/baseline/brelix_frames" "$@") | grep -v '^  \|^Available Modes' |
  tee "$scratch/bench.txt"
status=${PIPESTATUS[0]}
write=1
reps=5
while [ $# -gt 0 ]; do
  case $1 in
    --quick | --pictures) write=0 ;;
    --reps) reps=${2:-5}; shift ;;
  esac
  shift
done
[ "$status" -eq 0 ] && [ "$write" -eq 1 ] || exit "$status"
for demo in "$source_dir"/tests/demo/replays/*.demo; do
  line=$(cd "$build" && ./brelix --timedemo "$demo" 2>/dev/null | grep '^timedemo ')
  echo "$(basename "$demo" .demo): $line" | tee -a "$scratch/timedemo.txt"
done
load_after=$(cut -d' ' -f1 /proc/loadavg)
commit=$(git -C "$source_dir" rev-parse --short HEAD 2>/dev/null || echo "no git")
header="One run of \`tools/bench/run-bench.sh BUILD --reps $reps\` on commit $commit ($(date -u +%Y-%m-%d)), \
$(nproc) processors, load average $load_before at the start and $load_after at the end; the median of $reps, \
ms a frame up to \`glFinish\`."
bash "$source_dir/tools/bench/write-tables.sh" "$scratch/bench.txt" "$scratch/timedemo.txt" \
  "$source_dir/docs/performance.md" "$header"
