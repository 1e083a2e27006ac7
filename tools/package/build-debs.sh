#!/usr/bin/env bash
# The Debian packages brelix and brelix-data (and brelix-dbgsym, the detached debug symbols)
# built from a copy of the source tree with dpkg-buildpackage, so that the tree itself stays
# clean; then lintian on them. Prints the two packages' paths, the last lines of its output.
#   tools/package/build-debs.sh [OUT]   (OUT: build-deb of the source tree by default)
# DEB_BUILD_OPTIONS=parallel=N sets the build's jobs (all cores by default).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
out=${1:-$top/build-deb}
mkdir -p "$out"
out=$(cd "$out" && pwd)
version=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Version)
work="$out/src"
rm -rf "$work"
"$top/tools/package/copy-source.sh" "$work/brelix-$version"

export DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS:-parallel=$(nproc)}
(cd "$work/brelix-$version" && dpkg-buildpackage -us -uc -b) >"$out/build.log" 2>&1 || {
  tail -n 40 "$out/build.log" >&2
  echo "build-debs: dpkg-buildpackage failed; the whole log is $out/build.log" >&2
  exit 1
}
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
rm -f "$out"/*.deb "$out"/*.ddeb "$out"/*.buildinfo "$out"/*.changes
mv "$work"/*.deb "$work"/*.ddeb "$work"/*.buildinfo "$work"/*.changes "$out"/ 2>/dev/null || true
rm -rf "$work"
game="$out/brelix_${version}_$arch.deb"
data="$out/brelix-data_${version}_all.deb"
[ -f "$game" ] && [ -f "$data" ] || { echo "build-debs: no $game or $data" >&2; exit 1; }

# Errors and warnings fail; the informational tags left are explained in HACKING.md.
lintian --fail-on error,warning --info "$game" "$data" >"$out/lintian.log" 2>&1 || {
  cat "$out/lintian.log" >&2
  echo "build-debs: lintian refused the packages" >&2
  exit 1
}
cat "$out/lintian.log"
echo "$game"
echo "$data"
