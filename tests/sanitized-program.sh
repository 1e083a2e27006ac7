#!/usr/bin/env bash
# Runs one whole-game test against the game built with AddressSanitizer and UBSan:
#   sanitized-program.sh SCRIPT BINARY BUILD_DIR
# A sanitizer ends the game with a failing status, which the scripts check; besides, the
# scripts keep their scratch folders (inside this one) and any report in the game's output
# found there fails the test, whatever the script saw.
set -u
script=$1
shift
scratch=$(mktemp -d "${TMPDIR:-/tmp}/brelix-sanitized.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch BRELIX_KEEP_WORK=1
# stdbuf preloads its own library ahead of the runtime, which is harmless.
# Leaks at exit belong to the GL and X libraries as much as to the game: not checked here.
export ASAN_OPTIONS="detect_leaks=0:verify_asan_link_order=0:abort_on_error=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:abort_on_error=1:${UBSAN_OPTIONS:-}"
bash "$script" "$@"
status=$?
found=$(grep -rlE 'runtime error:|ERROR: AddressSanitizer|ERROR: UndefinedBehaviorSanitizer' "$scratch" 2>/dev/null)
if [ -n "$found" ]; then
  echo "FAIL: sanitizer reports from the game:"
  for f in $found; do grep -A20 -E 'runtime error:|ERROR: ' "$f" | head -40; done
  exit 1
fi
exit $status
