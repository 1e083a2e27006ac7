#!/usr/bin/env bash
# Fuzzes every reader of outside data with libFuzzer (clang, AddressSanitizer, UBSan).
#   tools/fuzz/run-fuzz.sh [SECONDS_EACH [JOBS [HARNESS...]]]
# Runs each harness for SECONDS_EACH (default 60), JOBS at a time (default 2), seeded from
# the generated data set and the regression corpus, and prints executions and findings.
# Work files (corpus growth, findings) go to build-fuzz/work; inputs that fail belong in
# tools/fuzz/corpus/HARNESS once fixed, so that the test suite replays them.
set -uo pipefail
cd "$(dirname "$0")/../.."
top=$(pwd)
seconds=${1:-60}
jobs=${2:-2}
shift 2 2>/dev/null || shift $#
all=(PictureFuzz TGAFuzz FontFuzz MD2Fuzz JIGFuzz HeightMapFuzz LevelFileFuzz MenuFileFuzz PreferencesFuzz DemoFuzz)
harnesses=("$@")
[ ${#harnesses[@]} -eq 0 ] && harnesses=("${all[@]}")

need=()
command -v clang++ >/dev/null || need+=(clang)
ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 || need+=(libclang-rt-14-dev)
if [ ${#need[@]} -gt 0 ]; then
  echo "Installing ${need[*]}"
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${need[@]}" || exit 1
fi

# The seeds come from the game's own data set, built by the normal tree.
if [ ! -f build/data/.generated ]; then
  [ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1
  cmake --build build --target data -j"$(nproc)" >/dev/null || exit 1
fi
if [ ! -f build-fuzz/CMakeCache.txt ]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRELIX_FUZZ=ON \
    -DBRELIX_BUILD_TESTS=OFF -DBRELIX_BUILD_DATA=OFF >/dev/null || exit 1
fi
cmake --build build-fuzz -j"$(nproc)" >/dev/null || { echo "fuzz build failed" >&2; exit 1; }

data=build/data
seeds_for() {
  case $1 in
    PictureFuzz) find $data -name '*.jpg' -size -64k; find $data -name '*.png' -size -64k ;;
    TGAFuzz) find $data -name '*.tga' -size -64k ;;
    FontFuzz) find $data/font -name '*.dat' ;;
    MD2Fuzz) find $data -name '*.md2' ;;
    JIGFuzz) find $data -name '*.jig' ;;
    HeightMapFuzz) find $data -name '*.raw' ;;
    LevelFileFuzz) find $data -maxdepth 1 -name 'level*.txt' ;;
    MenuFileFuzz) echo $data/menu.txt ;;
    DemoFuzz) find tests/demo/replays -name '*.demo' ;;
  esac
}
max_len_for() {
  case $1 in
    PictureFuzz) echo 65536 ;; TGAFuzz) echo 20000 ;; MD2Fuzz|JIGFuzz) echo 131072 ;;
    HeightMapFuzz) echo 70000 ;; DemoFuzz) echo 32768 ;; *) echo 8192 ;;
  esac
}

work=$top/build-fuzz/work
run_one() {
  local h=$1 dir=$work/$1
  mkdir -p "$dir/corpus" "$dir/seeds" "$dir/findings"
  touch "$dir/.start"
  local began
  began=$(date +%s)
  for f in $(seeds_for "$h"); do cp -f "$f" "$dir/seeds/$(echo "$f" | tr / _)"; done
  (cd "$dir" && "$top/build-fuzz/tools/fuzz/$h" -max_total_time="$seconds" -timeout=10 \
     -rss_limit_mb=2560 -malloc_limit_mb=2048 -max_len="$(max_len_for "$h")" -close_fd_mask=3 \
     -print_final_stats=1 -artifact_prefix="$dir/findings/" \
     corpus seeds "$top/tools/fuzz/corpus/$h" >"$dir/last.log" 2>&1)
  # A finding ends the run early: the time it really ran.
  echo $(( $(date +%s) - began )) >"$dir/.seconds"
}

start=$(date +%s)
running=0
for h in "${harnesses[@]}"; do
  [ -x build-fuzz/tools/fuzz/$h ] || { echo "no harness $h" >&2; exit 2; }
  run_one "$h" &
  running=$((running + 1))
  if [ $running -ge "$jobs" ]; then wait -n; running=$((running - 1)); fi
done
wait

printf '%-16s %8s %14s %9s %8s\n' harness seconds executions exec/s findings
total=0
for h in "${harnesses[@]}"; do
  log=$work/$h/last.log
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  secs=$(cat "$work/$h/.seconds" 2>/dev/null)
  finds=$(find "$work/$h/findings" -type f -newer "$work/$h/.start" | wc -l)
  total=$((total + finds))
  printf '%-16s %8s %14s %9s %8s\n' "$h" "${secs:-$seconds}" "${execs:-0}" \
    "$(( ${execs:-0} / (${secs:-$seconds} > 0 ? ${secs:-$seconds} : 1) ))" "$finds"
  printf '%s\t%s\t%s\t%s\t%s\n' "$(date -u +%FT%TZ)" "$h" "${secs:-$seconds}" "${execs:-0}" "$finds" >>"$work/history.tsv"
  [ "$finds" -gt 0 ] && find "$work/$h/findings" -type f -newer "$work/$h/.start" | sed 's/^/    /'
done
echo "fuzzed $(( $(date +%s) - start )) s; findings: $total (inputs under build-fuzz/work/*/findings)"
[ "$total" -eq 0 ]
