#!/usr/bin/env bash
# The game's page played in headless Chromium (web_program.py) beside the desktop game's
# pictures of the same moments (desktop_pictures.sh). Called with the desktop binary, its
# build folder and the source folder, whose build-web/ holds the page, built or brought up
# to date through ./setup.sh web. Exits 77 (skipped) without Emscripten or Chromium.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
brelix=$1
build=$(cd "$2" && pwd)
source_dir=$(cd "$3" && pwd)
web="$source_dir/build-web"

for tool in emcc chromium python3 /usr/bin/convert; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: no $tool"
    exit 77
  fi
done
# Built, or brought up to date with the sources as the desktop build is before the tests
# (a minute when missing, the toolchain's libraries cached).
log="${TMPDIR:-/tmp}/brelix-web-build.$$.log"
if ! "$source_dir/setup.sh" web >"$log" 2>&1; then
  cat "$log"
  rm -f "$log"
  echo "FAIL: ./setup.sh web"
  exit 1
fi
rm -f "$log"
[ -f "$web/brelix.html" ] || { echo "FAIL: ./setup.sh web made no $web/brelix.html"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/brelix-web.XXXXXX")
trap '[ -n "${BRELIX_KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
# The browser's canvas has the game's fallback mode, 800 x 600.
bash "$here/desktop_pictures.sh" "$brelix" "$build" "$work/desktop" 800x600 ||
  { echo "FAIL: no desktop pictures"; exit 1; }
python3 "$here/web_program.py" "$web" "$work/desktop" "$work"
