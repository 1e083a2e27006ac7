#!/usr/bin/env bash
# Runs the level benchmark from the build folder; without a display it brings up its own
# Xvfb and takes it down afterwards. Arguments go to brelix_bench: [frames [width height]].
set -uo pipefail
build=${1:?usage: run-bench.sh BUILD_DIR [frames [width height]]}
shift
build=$(cd "$build" && pwd) || exit 1
. "$(dirname "$0")/../../tests/own-xvfb.sh"
begin_tool_display brelix-bench
cd "$build" && tools/brelix_bench "$@"
