#!/usr/bin/env bash
# Renders the contact sheets of a built data set into BUILD_DIR/preview/*.png.
# Builds nothing. Without a display it brings up its own Xvfb and takes it down afterwards.
# Further arguments go to brelix_preview.
set -uo pipefail
build=${1:?usage: run-preview.sh BUILD_DIR}
shift
build=$(cd "$build" && pwd) || exit 1
preview="$build/tools/brelix_preview"
[ -x "$preview" ] || { echo "run-preview: no $preview (build it first)" >&2; exit 1; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/brelix-preview.XXXXXX")
. "$(dirname "$0")/../../tests/own-xvfb.sh"
cleanup() {
  stop_own_xvfb
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

had_display=${DISPLAY:-}
start_own_xvfb "$scratch/xvfb.log" || exit 1
[ -z "$had_display" ] && echo "Xvfb on $DISPLAY, process $own_xvfb_pid (stopped afterwards)"

if ! ls /dev/snd/pcmC* >/dev/null 2>&1; then
  export SDL_AUDIODRIVER=dummy
fi

"$preview" "$build" "$@" >"$scratch/preview.out" 2>&1
status=$?
if [ "$status" -ne 0 ]; then
  cat "$scratch/preview.out" >&2
  echo "run-preview: brelix_preview failed with status $status" >&2
  exit "$status"
fi
# The sheets this run wrote, as the program names them.
sheets=$(sed -n 's/^preview: //p' "$scratch/preview.out")
if [ -z "$sheets" ]; then
  cat "$scratch/preview.out" >&2
  echo "run-preview: no sheet written" >&2
  exit 1
fi
echo "Contact sheets in $build/preview:"
for sheet in $sheets; do
  echo "  $build/$sheet"
done
