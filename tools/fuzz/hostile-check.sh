#!/usr/bin/env bash
# Hostile files through the real game: a copy of the data set whose pictures, font metrics
# and preferences are replaced by hostile ones, run once with the untouched copy and once
# with the hostile one. Each run waits for the menu, sends SIGTERM and reports how long
# the game took to quit, the size of its standard error, its peak memory and any
# sanitizer report.
#   tools/fuzz/hostile-check.sh BUILD_DIR [BINARY]
# BINARY defaults to BUILD_DIR/brelix_san (the game built with ASan and UBSan).
# HOSTILE_KINDS chooses among "pictures fonts prefs" (all by default).
set -uo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: hostile-check.sh BUILD_DIR [BINARY]}" && pwd)
binary=${2:-$build/brelix_san}
binary=$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")
corpus=$top/tools/fuzz/corpus/PictureFuzz
kinds=" ${HOSTILE_KINDS:-pictures fonts prefs} "
[ -x "$binary" ] || { echo "no game at $binary" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/brelix-hostile.XXXXXX")
source "$top/tests/own-xvfb.sh"
trap 'stop_own_xvfb; rm -rf "$work"' EXIT
unset DISPLAY
start_own_xvfb "$work/xvfb.log" || { echo "no X server" >&2; exit 1; }
export SDL_AUDIODRIVER=dummy

make_copy() {
  mkdir -p "$work/$1"
  cp -r "$build/data" "$work/$1/data"
}
make_copy plain
make_copy hostile
d=$work/hostile/data
# The menu's and the first level's pictures, each a different kind of hostile file.
if [[ $kinds == *" pictures "* ]]; then
cp "$corpus/hostile-chunk-past-end.png" "$d/vesk.jpg"
cp "$corpus/hostile-tiny-gif-cut-extension.gif" "$d/titlebackground.jpg"
cp "$corpus/hostile-gif-zero-width.gif" "$d/other/aim.jpg"
cp "$corpus/hostile-huge-claim.png" "$d/other/ray.png"
cp "$corpus/hostile-over-budget.png" "$d/terrain/valley.jpg"
cp "$corpus/hostile-huge-claim.jpg" "$d/terrain/valleydetail.jpg"
cp "$corpus/hostile-no-end-chunk.png" "$d/powerups/powerupf.jpg"
cp "$corpus/hostile-large-claim-tiny-data.jpg" "$d/powerups/powerupe.jpg"
cp "$corpus/hostile-bmp.bmp" "$d/powerups/powerups.jpg"
for face in "$d"/skyvalley/*.jpg; do head -c 700 "$face" >"$face.cut" && mv "$face.cut" "$face"; done
fi
# Font metrics at the edge of int: sizes, positions and paddings.
[[ $kinds == *" fonts "* ]] && for font in "$d"/font/*.dat; do
  { printf 'chars = 94\nchar_height = 2147483647\ncod\ty\tx\twdt\tpadding\n===\t=\t=\t===\t=======\n'
    for i in $(seq 33 126); do echo "$i 2147483647 2147483600 2147483647 2147483647"; done
  } >"$font"
done

hostile_prefs() {
  local key
  for key in resolution display sky terraindetail fog fpsdisplay music soundfx invertaxis \
    difficulty currentscore topscore keys; do
    case $key in
      display) echo "$key = 0" ;;
      resolution|music|difficulty|terraindetail) echo "$key = 2147483647" ;;
      soundfx) echo "$key = -2147483648" ;;
      *) echo "$key = 99999" ;;
    esac
  done
}

# run NAME: start the game in $work/NAME, wait for the menu's resolution list, SIGTERM.
run() {
  local name=$1 dir=$work/$1
  export XDG_CONFIG_HOME=$dir/config
  mkdir -p "$XDG_CONFIG_HOME/brelix"
  if [ "$name" = hostile ] && [[ $kinds == *" prefs "* ]]; then hostile_prefs; else printf 'display = 0\nresolution = 1\n'; fi \
    >"$XDG_CONFIG_HOME/brelix/Brelix3.pref"
  (cd "$dir" && exec env ASAN_OPTIONS="detect_leaks=0:verify_asan_link_order=0" \
     UBSAN_OPTIONS="print_stacktrace=1" \
     stdbuf -oL -eL "$binary" >"$dir/out" 2>"$dir/err") &
  local pid=$! up=no peak=0 start end status
  for _ in $(seq 1 600); do
    grep -q '^"[0-9]' "$dir/out" 2>/dev/null && { up=yes; break; }
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
  done
  # The peak resident size so far: loading is where the pictures cost memory.
  peak=$(awk '/^VmHWM:/ {print $2}' /proc/$pid/status 2>/dev/null)
  start=$(date +%s%N)
  kill -TERM $pid 2>/dev/null
  for _ in $(seq 1 300); do kill -0 $pid 2>/dev/null || break; sleep 0.05; done
  end=$(date +%s%N)
  if kill -0 $pid 2>/dev/null; then
    status="still running 15 s after SIGTERM"
    kill -KILL $pid 2>/dev/null
    up=no
  else
    wait $pid
    status="exit status $?"
  fi
  local reports
  reports=$(grep -cE 'runtime error:|ERROR: AddressSanitizer|ERROR: UndefinedBehaviorSanitizer' "$dir/err")
  printf '%-8s menu %-3s quit %5d ms after SIGTERM (%s), stderr %6d bytes, peak %5d MB, sanitizer reports %d\n' \
    "$name" "$up" "$(( (end - start) / 1000000 ))" "$status" "$(stat -c %s "$dir/err")" \
    "$(( ${peak:-0} / 1024 ))" "$reports"
  echo "$name" "$up" "$reports" >>"$work/results"
}

run plain
run hostile
echo "standard error of the hostile run:"
sed 's/^/  /' "$work/hostile/err" | head -40
! grep -q ' no \| [1-9][0-9]*$' "$work/results"
