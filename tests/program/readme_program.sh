#!/usr/bin/env bash
# The README's level example is a level the game reads as written: brelix-check finds
# nothing to say about it in a copy of the data set, and every key of its table is in it.
set -u
build=$(cd "$2" && pwd)
readme="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/README.md"
work=$(mktemp -d "${TMPDIR:-/tmp}/brelix-readme.XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

mkdir -p "$work/data"
for entry in "$build"/data/*; do
  ln -s "$entry" "$work/data/$(basename "$entry")"
done
rm "$work/data/level1.txt"
# The first fenced block after the heading "Writing a level".
awk '/^## Writing a level/ { inside = 1 } inside && /^```$/ { if (block) exit; block = 1; next } block' \
  "$readme" >"$work/data/level1.txt"
[ -s "$work/data/level1.txt" ] || { fail "no level example in the README"; exit 1; }
(cd "$work" && "$build/brelix-check" data/level1.txt) >"$work/check.out" 2>&1 || fail "the example is refused"
cat "$work/check.out"
grep -qxF "data/level1.txt: ok" "$work/check.out" || fail "brelix-check: $(cat "$work/check.out")"

# Every key the README's table names stands in the example.
keys=$(awk '/^## Writing a level/ { inside = 1 } inside && /^\| / { print }' "$readme" |
  grep -o '`[a-z_]*`' | tr -d '`' | sort -u)
[ -n "$keys" ] || fail "no keys in the README's table"
for key in $keys; do
  grep -qE "^[[:space:]]*$key = " "$work/data/level1.txt" || fail "key $key of the table not in the example"
done
exit $failed
