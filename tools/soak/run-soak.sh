#!/usr/bin/env bash
# The soak: the whole game built with AddressSanitizer, LeakSanitizer and UBSan, played by a
# random player (keys, mouse, pauses, resizes, menu choices) on a fast clock for GAME_HOURS of
# game time (1 by default) over many plays, in an Xvfb of its own when there is no display:
#   tools/soak/run-soak.sh BUILD [GAME_HOURS [SEED]]
# BUILD is a normal build folder (its data set is used); the sanitized build goes to BUILD-san.
# Fails on any sanitizer error, a leak with a frame in the game's code, a crash or an early
# stop; prints the figures in one line.
set -uo pipefail
build=$(cd "${1:?usage: run-soak.sh BUILD [GAME_HOURS [SEED]]}" && pwd)
hours=${2:-1}
seed=${3:-1}
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
san="$build-san"
[ -d "$build/data" ] || { echo "no data set in $build: build it first"; exit 1; }

if [ ! -f "$san/CMakeCache.txt" ]; then
  cmake -S "$src" -B "$san" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRELIX_SANITIZE=ON -DBRELIX_BUILD_TESTS=OFF >/dev/null || exit 1
fi
cmake --build "$san" -j"$(nproc)" --target brelix_soak >"$san/soak-build.log" 2>&1 || { tail -30 "$san/soak-build.log"; exit 1; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/brelix-soak.XXXXXX")
. "$src/tests/own-xvfb.sh"
cleanup() {
  stop_own_xvfb
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
start_own_xvfb "$scratch/xvfb.log" || exit 1

# The smallest window, sky, fog and effects on: the frames are cheap and everything is drawn.
mkdir -p "$scratch/config/brelix"
for pair in resolution=0 display=0 sky=0 terraindetail=0 fog=0 fpsdisplay=0 music=0 soundfx=0 invertaxis=0 \
  difficulty=0 currentscore=0 topscore=0 keys=0; do
  echo "${pair%=*} = ${pair#*=}"
done >"$scratch/config/brelix/Brelix3.pref"
export XDG_CONFIG_HOME="$scratch/config"
[ -n "${SDL_AUDIODRIVER:-}" ] || ls /dev/snd/pcmC* >/dev/null 2>&1 || export SDL_AUDIODRIVER=dummy
# A small quarantine, so that resident memory speaks of the game rather than of freed blocks
# held back; leaks inside the system's GL, X and sound libraries are theirs.
export ASAN_OPTIONS="detect_leaks=1:quarantine_size_mb=16:exitcode=23"
export LSAN_OPTIONS="suppressions=$src/tools/soak/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:exitcode=24"

log="$scratch/soak.log"
cd "$build" || exit 1
started=$(date +%s)
"$san/tools/brelix_soak" --game-hours "$hours" --seed "$seed" >"$log" 2>&1
status=$?
seconds=$(($(date +%s) - started))
grep '^soak ' "$log"
# Leak reports with a frame in the game's sources are the game's; the others (a library
# unloaded before the check, whose frames are unknown) are counted apart.
leaks=$(awk -v src="$src/" '/^(Direct|Indirect) leak/ { inside = 1; game = 0; next }
  inside && index($0, src) { game = 1 }
  inside && /^$/ { if (game) n++; inside = 0 }
  END { if (inside && game) n++; print n + 0 }' "$log")
system_leaks=$(grep -cE '^(Direct|Indirect) leak' "$log")
system_leaks=$((system_leaks - leaks))
errors=$(grep -cE 'ERROR: AddressSanitizer|runtime error:' "$log")
# LeakSanitizer's exit status 23 stands for the reports counted above.
# The game must have run the whole time (LeakSanitizer's status hides the soak's own).
ran=$(sed -n 's/^soak game_hours=\([0-9.]*\) .*/\1/p' "$log")
short=$(awk -v ran="${ran:-0}" -v want="$hours" 'BEGIN { print (ran + 0.0005 < want) ? 1 : 0 }')
if { [ "$status" -ne 0 ] && [ "$status" -ne 23 ]; } || [ "$errors" -ne 0 ] || [ "$leaks" -ne 0 ] ||
  [ -z "$ran" ] || [ "$short" -ne 0 ]; then
  echo "soak FAILED: status $status, ${ran:-no} game hours of $hours, $errors sanitizer errors, $leaks leaks in the game's code; the log:"
  grep -vE '^(soak |Loading level|Level .* ready|Playing |Fly-by over|Landed|View pitch|_mapSize|data/|modified key|archivo|SDL_VIDEORESIZE|sky changed|fog changed|terrain detail changed|fps display changed|difficulty changed)' "$log" | head -150
  exit 1
fi
echo "soak passed in $seconds s of real time (seed $seed): no sanitizer error, no leak in the game's code ($system_leaks leak reports inside system libraries)"
