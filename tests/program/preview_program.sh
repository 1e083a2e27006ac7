#!/usr/bin/env bash
# The contact sheets: tools/preview/run-preview.sh, run without a display so that it brings up
# and takes down its own Xvfb, writes every sheet the data set calls for at 1024 x 768, and
# none of them is a blank picture.
set -u
build=$(cd "$2" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
cd "$build"

work=$(mktemp -d "${TMPDIR:-/tmp}/brelix-preview-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# A folder of its own, so that the build's own preview/ is left alone.
ln -s "$build/data" "$work/data"
ln -s "$build/tools" "$work/tools"

env -u DISPLAY bash "$source_dir/tools/preview/run-preview.sh" "$work" >"$work/run.out" 2>&1
status=$?
cat "$work/run.out"
[ "$status" -eq 0 ] || fail "run-preview.sh exit status $status"

# Its own server by process: once it is gone another test's server may take the same
# display number, and its lock.
read -r display server < <(sed -n 's/^Xvfb on \(:[0-9]*\), process \([0-9]*\) .*/\1 \2/p' "$work/run.out")
if [ -z "${server:-}" ]; then
  fail "no Xvfb of its own reported"
else
  lock="/tmp/.X${display#:}-lock"
  [ -e "$lock" ] && [ "$(tr -d ' \n' <"$lock" 2>/dev/null)" = "$server" ] && fail "Xvfb $display still holds its lock"
  tr '\0' ' ' <"/proc/$server/cmdline" 2>/dev/null | grep -q "^Xvfb " && fail "Xvfb $display still running"
fi

# What the data set calls for: skies and terrains of the three levels and the menu, a sheet per
# character of level 1 (named after its folder), the JIG models when there are any, font, pictures.
expected="sky_menu font pictures"
for n in 1 2 3; do expected="$expected sky_level$n terrain_level$n"; done
for model in $(awk '/^models$/ {on = 1} /^weapons$/ {on = 0} on && /data = / {gsub(/"/, "", $3); print $3}' data/level1.txt); do
  [ -f "$model" ] && expected="$expected character_$(basename "$(dirname "$model")")"
done
ls data/jig/*.jig >/dev/null 2>&1 && expected="$expected jig_models"

for sheet in $expected; do
  png="$work/preview/$sheet.png"
  if [ ! -f "$png" ]; then
    fail "$sheet.png not written"
    continue
  fi
  grep -qxF "  $png" "$work/run.out" || fail "$sheet.png not listed"
  # format, size, distinct colours, spread of brightness
  read -r format width height colours spread < <(/usr/bin/identify -format '%m %w %h %k %[fx:standard_deviation]\n' "$png")
  [ "$format $width $height" = "PNG 1024 768" ] || fail "$sheet.png is $format ${width}x$height"
  [ "${colours:-0}" -ge 256 ] || fail "$sheet.png has only ${colours:-0} colours"
  awk -v s="${spread:-0}" 'BEGIN { exit !(s > 0.02) }' || fail "$sheet.png is almost flat (deviation $spread)"
done
exit $failed
