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
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Another server may take the number between the look and the start: then try the next one.
start_xvfb() {
  local n=$1
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 100); do
    kill -0 "$xvfb_pid" 2>/dev/null || { wait "$xvfb_pid" 2>/dev/null; xvfb_pid=""; return 1; }
    DISPLAY=":$n" xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

if [ -z "${DISPLAY:-}" ]; then
  n=99
  for _ in $(seq 1 10); do
    while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
    start_xvfb "$n" && break
    [ -n "$xvfb_pid" ] && break
    n=$((n + 1))
  done
  if [ -z "$xvfb_pid" ] || ! DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
    echo "run-preview: Xvfb did not start:" >&2; cat "$scratch/xvfb.log" >&2; exit 1
  fi
  export DISPLAY=":$n"
  echo "Xvfb on $DISPLAY (stopped afterwards)"
fi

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
