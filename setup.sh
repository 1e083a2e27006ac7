#!/usr/bin/env bash
# Brelix set-up: installs the missing Debian packages, builds the game and its data,
# then plays ("./setup.sh play"), runs the whole test suite ("./setup.sh test") or installs
# the game ("./setup.sh install [PREFIX]", ~/.local by default); "./setup.sh deb [FOLDER]"
# builds the Debian packages (into build-deb by default) and prints their paths;
# "./setup.sh web" builds the game into a web page in build-web ("./setup.sh web serve"
# serves it on localhost).
set -euo pipefail
cd "$(dirname "$0")"
top=$(pwd)

packages=(
  cmake g++ make pkg-config
  libsdl1.2-compat-dev libsdl-mixer1.2-dev libsdl-image1.2-dev
  libgl-dev libglu1-mesa-dev libgl1-mesa-dri libgtest-dev
  libfreetype-dev fonts-dejavu-core libjpeg-dev libpng-dev libvorbis-dev
  xvfb x11-utils xdotool imagemagick
  desktop-file-utils appstream man-db libxml2-utils
  build-essential dpkg-dev debhelper lintian file
)

# The web page: Emscripten, and Chromium to play and test it headless.
web_packages=(emscripten nodejs chromium python3)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

web_port=${BRELIX_WEB_PORT:-8765}

# The page needs the native build's data set; nothing else of it.
web_build() {
  if [ ! -f build/data/menu.txt ]; then
    if [ ! -f build/CMakeCache.txt ]; then
      cmake -S . -B build -DCMAKE_BUILD_TYPE="${BRELIX_BUILD_TYPE:-RelWithDebInfo}"
    fi
    cmake --build build --target data -j"$(nproc)"
  fi
  # Emscripten's optimizer finds its Node modules there on Debian.
  export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
  if [ ! -f build-web/CMakeCache.txt ]; then
    emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DBRELIX_WEB_DATA="$top/build/data"
  fi
  emmake cmake --build build-web -j"$(nproc)"
  echo "Built: $top/build-web/brelix.html (with brelix.js, brelix.wasm, brelix.data)"
  echo "Serve it with: $0 web serve   (then open http://127.0.0.1:$web_port/brelix.html)"
}

web_serve() {
  [ -f build-web/brelix.html ] || web_build
  echo "Serving $top/build-web on http://127.0.0.1:$web_port/brelix.html (Ctrl+C stops)"
  cd build-web
  exec python3 -m http.server "$web_port" --bind 127.0.0.1
}

build() {
  local type=${BRELIX_BUILD_TYPE:-RelWithDebInfo}
  if [ ! -f build/CMakeCache.txt ]; then
    cmake -S . -B build -DCMAKE_BUILD_TYPE="$type"
  fi
  cmake --build build -j"$(nproc)"
}

case "${1:-}" in
  play)
    install_missing
    build
    shift
    exec "$top/build/brelix" "$@"
    ;;
  test)
    install_missing
    build
    exec "$top/tests/run-tests.sh" "$top/build"
    ;;
  build)
    install_missing
    build
    ;;
  install)
    install_missing
    build
    prefix=${2:-$HOME/.local}
    cmake --install build --prefix "$prefix"
    echo "Installed: $prefix/bin/brelix"
    ;;
  web)
    packages+=("${web_packages[@]}")
    install_missing
    if [ "${2:-}" = serve ]; then
      web_serve
    else
      web_build
    fi
    ;;
  deb)
    install_missing
    exec "$top/tools/package/build-debs.sh" "${2:-$top/build-deb}"
    ;;
  *)
    echo "usage: $0 play|test|build|install [PREFIX]|deb [FOLDER]|web [serve]" >&2
    exit 2
    ;;
esac
