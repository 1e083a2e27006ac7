#!/usr/bin/env bash
# Two builds of the source tree in two folders, one after the other, must give the same
# bytes: the Debian packages (tools/package/build-debs.sh) and the trees of cmake --install.
# Prints what differs; exit 1 when anything does. A few minutes; not a test.
#   tools/package/check-reproducible.sh [SCRATCH]
set -uo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
scratch=${1:-$(mktemp -d "${TMPDIR:-/tmp}/brelix-repro.XXXXXX")}
mkdir -p "$scratch"
scratch=$(cd "$scratch" && pwd)
jobs=${BRELIX_JOBS:-$(nproc)}
different=0

for run in one two-elsewhere; do
  echo "packages, build $run"
  # The source in a folder of its own each time, so that no path is shared.
  "$top/tools/package/copy-source.sh" "$scratch/$run/brelix"
  DEB_BUILD_OPTIONS="parallel=$jobs" "$scratch/$run/brelix/tools/package/build-debs.sh" "$scratch/$run/debs" >/dev/null ||
    { echo "check-reproducible: the package build $run failed"; exit 1; }
  echo "cmake --install, build $run"
  (cmake -S "$scratch/$run/brelix" -B "$scratch/$run/build" -DBRELIX_BUILD_TESTS=OFF -DBRELIX_BUILD_DEV_TOOLS=OFF &&
    cmake --build "$scratch/$run/build" -j"$jobs" &&
    cmake --install "$scratch/$run/build" --prefix "$scratch/$run/prefix") >"$scratch/$run/cmake.log" 2>&1 ||
    { tail -n 30 "$scratch/$run/cmake.log"; echo "check-reproducible: the cmake build $run failed"; exit 1; }
done

for deb in "$scratch/one/debs"/*.deb; do
  name=$(basename "$deb")
  if cmp -s "$deb" "$scratch/two-elsewhere/debs/$name"; then
    echo "same: $name $(sha256sum <"$deb" | cut -c1-16)"
  else
    echo "DIFFERENT: $name"
    different=1
  fi
done
if diff -r --no-dereference "$scratch/one/prefix" "$scratch/two-elsewhere/prefix" >"$scratch/prefix.diff"; then
  echo "same: cmake --install tree ($(find "$scratch/one/prefix" -type f | wc -l) files)"
else
  cat "$scratch/prefix.diff"
  echo "DIFFERENT: cmake --install tree"
  different=1
fi
[ -n "${1:-}" ] || rm -rf "$scratch"
exit $different
