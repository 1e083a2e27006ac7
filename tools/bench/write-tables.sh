#!/usr/bin/env bash
# Writes the benchmark's measured tables into a Markdown file between its two marker lines
# (the rest of the file is kept):
#   write-tables.sh BENCH_OUTPUT TIMEDEMO_OUTPUT DOC HEADER_LINE
# BENCH_OUTPUT is what brelix-bench printed, TIMEDEMO_OUTPUT one "NAME: timedemo ..." line a
# recording, HEADER_LINE the sentence that says how and when the figures were taken.
set -euo pipefail
bench=${1:?usage: write-tables.sh BENCH_OUTPUT TIMEDEMO_OUTPUT DOC HEADER_LINE}
timedemo=${2:?}
doc=${3:?}
header=${4:?}
begin='<!-- measured tables: written by tools/bench/run-bench.sh, not by hand -->'
end='<!-- end of the measured tables -->'
if ! grep -qxF "$begin" "$doc" || ! grep -qxF "$end" "$doc"; then
  echo "$doc has no marker lines for the tables" >&2
  exit 1
fi

# The value of NAME=... in a line of figures ("" when missing).
field='
  function field(name,    i) {
    for (i = 1; i <= NF; i++)
      if (index($i, name "=") == 1)
        return substr($i, length(name) + 2)
    return ""
  }'

tables=$(mktemp "${TMPDIR:-/tmp}/brelix-tables.XXXXXX")
trap 'rm -f "$tables" "$tables.doc"' EXIT
{
  echo "$header"
  echo
  awk "$field"'
    function remember(k) {
      if (!(k in seen)) { seen[k] = 1; order[++count] = k }
    }
    /^raster_threads=/ { process++ }
    /^frame level=/ {
      k = process SUBSEP field("level") SUBSEP field("view") SUBSEP field("size")
      remember(k); game[k] = field("game"); today[k] = field("today")
    }
    /^ratio level=.* game\/today=/ {
      today_ratio[process SUBSEP field("level") SUBSEP field("view") SUBSEP field("size")] = field("game/today")
    }
    /^reference level=/ {
      reference[process SUBSEP field("level") SUBSEP field("view") SUBSEP field("size")] = field("reference")
    }
    /^ratio level=.* game\/reference=/ {
      reference_ratio[process SUBSEP field("level") SUBSEP field("view") SUBSEP field("size")] = field("game/reference")
    }
    /^floor level=/ {
      k = process SUBSEP field("level") SUBSEP field("view") SUBSEP field("size")
      empty[k] = field("empty"); terrain[k] = field("terrain"); terrain_sky[k] = field("terrain_sky")
      floor_game[k] = field("game"); threads[k] = field("threads")
    }
    /^ratio level=.* game\/terrain_sky=/ {
      k = process SUBSEP field("level") SUBSEP field("view") SUBSEP field("size")
      over_sky[k] = field("game/terrain_sky"); over_empty[k] = field("game/empty")
    }
    /^fast level=/ { fast[process SUBSEP field("level") SUBSEP field("view") SUBSEP field("size")] = field("fast") }
    /^ratio level=.* fast\/full=/ {
      fast_ratio[process SUBSEP field("level") SUBSEP field("view") SUBSEP field("size")] = field("fast/full")
    }
    /^stress enemies=/ { stress = $0 }
    /^reference enemies=/ { stress_reference = field("reference"); stress_game = field("game") }
    /^ratio stress .*game\/reference=/ { stress_ratio = field("game/reference") }
    /^ratio stress .*game\/today=/ { stress_today = field("game/today") }
    /^load level=/ { load[field("level")] = field("game"); load_floor[field("level")] = field("floor"); levels = field("level") }
    /^ratio load level=/ { load_ratio[field("level")] = field("game/floor") }
    /^first_frame level=/ { first[field("level")] = field("first"); next_median[field("level")] = field("next_median") }
    /^ratio first_frame level=/ { first_ratio[field("level")] = field("first/next_median") }
    /^first_frame cold=/ { cold = field("cold") }
    /^load menu / { menu = field("game"); menu_floor = field("floor") }
    /^ratio load menu / { menu_ratio = field("game/floor") }
    END {
      print "| view | size | raster threads | game | empty | terrain | terrain + sky | game/empty | game/terrain_sky | reference | game/reference | fast | fast/full | game/today |"
      print "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"
      for (i = 1; i <= count; i++) {
        k = order[i]; split(k, part, SUBSEP)
        size = part[4]; sub(/x/, " x ", size)
        printf "| level %s %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n",
          part[2], (part[3] == "flyby" ? "fly-by" : part[3]), size, threads[k], game[k], empty[k], terrain[k],
          terrain_sky[k], over_empty[k], over_sky[k], reference[k], reference_ratio[k], fast[k], fast_ratio[k],
          today_ratio[k]
      }
      print ""
      if (stress != "") {
        printf "The 2000-enemy scene (level 1 in play, 800 x 600): game %s ms, reference %s ms (game/reference %s), game/today %s.\n\n",
          stress_game, stress_reference, stress_ratio, stress_today
      }
      print "| level | load | floor of reading and decoding | load/floor | first fly-by frame | median of the next ten | first/next |"
      print "|---|---|---|---|---|---|---|"
      for (n = 1; n <= levels; n++)
        printf "| %d | %s | %s | %s | %s | %s | %s |\n", n, load[n], load_floor[n], load_ratio[n], first[n], next_median[n], first_ratio[n]
      print ""
      printf "The run'"'"'s very first frame (no driver program built yet): %s ms. The menu'"'"'s load: %s ms against a floor of %s (%s).\n", cold, menu, menu_floor, menu_ratio
    }' "$bench"
  if [ -s "$timedemo" ]; then
    echo
    echo "\`--timedemo\` of each recording in \`tests/demo/replays/\` (one pass each, ms):"
    echo
    echo "| recording | frames | median | first fly-by frame | first/median | longest | 1 % low (fps) |"
    echo "|---|---|---|---|---|---|---|"
    awk "$field"'
      / timedemo / {
        name = $1; sub(/:$/, "", name)
        m = field("median_ms"); f = field("first_flyby_ms")
        printf "| %s | %s | %s | %s | %.2f | %s | %s |\n", name, field("frames"), m, f, (m > 0 ? f / m : 0),
          field("longest_ms"), field("fps_1pct_low")
      }' "$timedemo"
  fi
} >"$tables"

# The file with the lines between the markers replaced.
awk -v begin="$begin" -v end="$end" -v tables="$tables" '
  $0 == begin { print; while ((getline line < tables) > 0) print line; skipping = 1; next }
  $0 == end { skipping = 0 }
  !skipping { print }' "$doc" >"$tables.doc"
cat "$tables.doc" >"$doc"
echo "tables written into $doc"
