#!/usr/bin/env bash
# The source tree without its build folders into DEST: the tracked and new files of a git
# checkout, else everything but build*/ and .git.
#   tools/package/copy-source.sh DEST
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
dest=${1:?usage: copy-source.sh DEST}
mkdir -p "$dest"
if git -C "$top" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$top" && git ls-files -z --cached --others --exclude-standard) |
    (cd "$top" && xargs -0 cp --parents -d -t "$dest" --)
else
  (cd "$top" && tar --exclude='./build*' --exclude=./.git -cf - .) | tar -C "$dest" -xf -
fi
