#!/usr/bin/env bash
# Builds brelix_frames against the game code of the commit in tools/bench/baseline-commit
# (the drawing code before it was made faster), taken from git history:
#   build-baseline.sh SOURCE_DIR OUT_DIR [C++ compiler]
# The frame script itself (tools/bench/FrameRun.*, ReferenceRenderer.*, FramesMain.cpp) is today's, so both builds
# play exactly the same script. Rebuilds only when the commit or the script changed.
# Exits 77 (skipped) without git history.
set -uo pipefail
src=${1:?usage: build-baseline.sh SOURCE_DIR OUT_DIR [CXX]}
out=${2:?usage: build-baseline.sh SOURCE_DIR OUT_DIR [CXX]}
mkdir -p "$out" && out=$(cd "$out" && pwd) || exit 1
cxx=${3:-c++}
# One build at a time in OUT (the test and the benchmark may start together).
exec 9>"$out.lock"
flock 9
pin=$(tr -d ' \n' <"$src/tools/bench/baseline-commit")
if ! git -C "$src" rev-parse --verify -q "$pin^{commit}" >/dev/null; then
  echo "baseline commit $pin is not in this checkout's history: skipped"
  exit 77
fi
harness=(tools/bench/FrameRun.h tools/bench/FrameRun.cpp tools/bench/ReferenceRenderer.h tools/bench/ReferenceRenderer.cpp
         tools/bench/FramesMain.cpp)
stamp="$pin $(cd "$src" && cat "${harness[@]}" | sha1sum | cut -c1-40) $cxx"
if [ -x "$out/brelix_frames" ] && [ "$(cat "$out/stamp" 2>/dev/null)" = "$stamp" ]; then
  echo "baseline $pin up to date"
  exit 0
fi
rm -rf "$out/src" "$out/obj" "$out/brelix_frames" "$out/stamp"
mkdir -p "$out/src/tools/bench" "$out/obj" || exit 1
# The library's folders as that commit's build lists them.
subsystems=$(git -C "$src" show "$pin:CMakeLists.txt" | sed -n 's/^set(BRELIX_SUBSYSTEMS \(.*\))$/\1/p')
[ -n "$subsystems" ] || { echo "no BRELIX_SUBSYSTEMS in $pin's CMakeLists.txt"; exit 1; }
subsystems=$(for d in $subsystems; do git -C "$src" ls-tree -d --name-only "$pin" "$d"; done)
git -C "$src" archive "$pin" $subsystems | tar -x -C "$out/src" || exit 1
for f in "${harness[@]}"; do cp "$src/$f" "$out/src/$f" || exit 1; done
cd "$out/src" || exit 1
# As the library is built (RelWithDebInfo), without the debug information.
flags="-std=c++17 -O2 -DNDEBUG -I. $(pkg-config --cflags sdl SDL_mixer SDL_image libpng)"
sources=$({ ls $(for d in $subsystems; do echo "$d/*.cpp"; done) 2>/dev/null; ls tools/bench/FrameRun.cpp tools/bench/ReferenceRenderer.cpp tools/bench/FramesMain.cpp; } |
          grep -v -e '^shell/main.cpp$' -e '^core/EntryPoint.cpp$')
echo "building the baseline $pin ($(echo "$sources" | wc -l) files)"
# shellcheck disable=SC2086
echo "$sources" | xargs -P "$(nproc)" -I{} sh -c \
  'o="$0/$(echo "$1" | tr / _).o"; '"$cxx"' '"$flags"' -c "$1" -o "$o" || { echo "baseline: $1 did not compile" >&2; exit 255; }' \
  "$out/obj" {} || exit 1
"$cxx" -o "$out/brelix_frames" "$out"/obj/*.o $(pkg-config --libs sdl SDL_mixer SDL_image libpng) -lGL -lGLU -lm || exit 1
echo "$stamp" >"$out/stamp"
echo "baseline $pin built"
