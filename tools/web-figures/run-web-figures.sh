#!/usr/bin/env bash
# Figures of the game's page beside the desktop game's, in the same run (docs/web.md quotes
# them): the page's download size, the time from the start to the menu, and frames per
# second in level 1's fly-by and in play standing after the landing; the page in headless
# Chromium (SwiftShader), the desktop game in a window of the same size under an X server of
# its own (llvmpipe). Buffer swaps are counted on both sides: in the page through the
# emulated SDL's swap, on the desktop by a preloaded counter (SwapCounter.c). Not a test.
#   tools/web-figures/run-web-figures.sh BUILD_DIR [BUILD_WEB]
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "${1:?usage: run-web-figures.sh BUILD_DIR [BUILD_WEB]}" && pwd) || exit 1
web=$(cd "${2:-$here/../../build-web}" && pwd) || exit 1
brelix="$build/brelix"
[ -x "$brelix" ] || { echo "run-web-figures: no $brelix" >&2; exit 1; }
[ -f "$web/brelix.html" ] || { echo "run-web-figures: no $web/brelix.html (./setup.sh web)" >&2; exit 1; }
size=800x600
play_seconds=8

cd "$build"
source "$here/../../tests/program/game_session.sh"
source "$here/../../tests/web/desktop_mode.sh"
begin_session webfigures
ls /dev/snd/pcmC* >/dev/null 2>&1 || export SDL_AUDIODRIVER=dummy
cc -shared -fPIC -O2 -o "$work/swapcounter.so" "$here/SwapCounter.c" -ldl || exit 1

# swaps: "COUNT SECONDS" of the desktop game's last swap.
swaps() {
  head -n 1 "$work/swaps"
}
# rate A B: frames per second between two readings of swaps.
rate() {
  awk -v a="$1" -v b="$2" 'BEGIN { split(a, p, " "); split(b, q, " ");
    printf "%.1f", (q[1] - p[1]) / (q[2] - p[2]) }'
}

# The machine may be shared: its load beside the figures.
echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
index=$(desktop_mode_index "$size") || exit 1
write_prefs resolution "$index"
began=$(date +%s.%N)
start_game desktop BRELIX_SWAP_FILE="$work/swaps" LD_PRELOAD="$work/swapcounter.so" -- --window ||
  exit 1
wait_for "^Level data/level1.txt ready$" 1 60 || { show_output desktop; exit 1; }
menu_seconds=$(awk -v a="$began" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
keys x Return
wait_for "^Playing data/level1.txt$" 1 20 || { show_output desktop; exit 1; }
flyby_start=$(swaps)
wait_for "^Fly-by over$" 1 120 || { show_output desktop; exit 1; }
flyby_end=$(swaps)
wait_for "^Landed$" 1 120 || { show_output desktop; exit 1; }
play_start=$(swaps)
sleep "$play_seconds"
play_end=$(swaps)
stop_game
echo "desktop: time to the menu ${menu_seconds} s, fly-by $(rate "$flyby_start" "$flyby_end") fps," \
  "play $(rate "$play_start" "$play_end") fps ($size window, Xvfb)"
python3 "$here/web_figures.py" "$web" "$size" "$play_seconds"
