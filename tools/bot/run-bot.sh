#!/usr/bin/env bash
# Runs the playtest robot from the build folder and prints its table; without a display it
# brings up its own Xvfb and takes it down afterwards. Options go to brelix-bot (see
# docs/bot.md); without -j it runs on half the cores. Sound is always off.
set -uo pipefail
build=${1:?usage: run-bot.sh BUILD_DIR [brelix-bot options]}
shift
build=$(cd "$build" && pwd) || exit 1
. "$(dirname "$0")/../../tests/own-xvfb.sh"
begin_tool_display brelix-bot
export SDL_AUDIODRIVER=dummy
# The robot's window is small: llvmpipe's raster threads cost more than they draw (a third
# of the CPU time), and the runs do not depend on them.
export LP_NUM_THREADS=${LP_NUM_THREADS:-0}
jobs=()
case " $* " in
  *" -j "*) ;;
  *) n=$(( $(nproc) / 2 )); jobs=(-j "$(( n > 0 ? n : 1 ))") ;;
esac
cd "$build" && tools/brelix-bot "${jobs[@]}" "$@"
