#!/usr/bin/env bash
# The README's pictures of the five power-up cubes: the generated textures of the data set
# (BUILD_DIR/data/powerups/*.jpg) as small PNG files in OUT (docs/screenshots by default).
# Not a test; run again when the textures' look changes.
#   tools/screenshots/powerup-pictures.sh BUILD_DIR [OUT]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "${1:?usage: powerup-pictures.sh BUILD_DIR [OUT]}" && pwd)
out=${2:-$here/../../docs/screenshots}
mkdir -p "$out"
source_dir="$build/data/powerups"
# ImageMagick's, not another program of that name earlier on the path.
convert=/usr/bin/convert
[ -x "$convert" ] || { echo "powerup-pictures: no $convert (install imagemagick)" >&2; exit 1; }
for name in powerupf powerups powerupmas powerupmenos powerupe; do
  [ -s "$source_dir/$name.jpg" ] || { echo "powerup-pictures: no $source_dir/$name.jpg (build first)" >&2; exit 1; }
  "$convert" "$source_dir/$name.jpg" -resize 64x64 -strip -define png:compression-level=9 "$out/$name.png"
  echo "picture: $out/$name.png"
done
