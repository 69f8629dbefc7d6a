#!/usr/bin/env bash
# Whole-run benchmark. Generates one year of one-minute records (combined
# layout 123, about 525,600 main and 525,600 all-sensors lines) and times, in
# the same run and on the same files, several times each:
#
#   tornquil          tornquil IN/ OUT/ -wswin
#   line-write floor  bench/line_write_floor: reads the same inputs and writes
#                     the same number of lines of the same sizes as tornquil,
#                     one write call per line, and does nothing else
#   raw I/O floor     cat of the same input bytes into output files of the same
#                     total size as tornquil's output
#
# and prints the medians of wall, user and system time and peak resident memory
# (from /usr/bin/time -v), and the ratios. Then it checks that tornquil's peak
# resident memory stays the same for one month and for ten years of
# five-minute records.
#
# Usage: bench/whole_run.sh [--runs N] [--months N] [--interval MINUTES]
#                           [--layout LAYOUT] [--work DIR] [--build DIR]
#                           [--no-memory-check] [--keep]
set -euo pipefail
cd "$(dirname "$0")/.."

runs=5
months=12
interval=1
layout=123
work="${TMPDIR:-/tmp}/tornquil-whole-run"
build=build
memory_check=1
keep=0
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --months) months=$2; shift 2 ;;
    --interval) interval=$2; shift 2 ;;
    --layout) layout=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --no-memory-check) memory_check=0; shift ;;
    --keep) keep=1; shift ;;
    *) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 1 ;;
  esac
done

[ -x /usr/bin/time ] || scripts/install-deps.sh time
scripts/install-deps.sh g++ cmake ninja-build libbenchmark-dev
cmake --preset release -B "$build" -DTORNQUIL_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target tornquil tornquil_make_export line_write_floor >/dev/null
tornquil="$build/tornquil"
make_export="$build/tools/tornquil_make_export"
floor="$build/bench/line_write_floor"

rm -rf "$work"
mkdir -p "$work"
[ "$keep" -eq 1 ] || trap 'rm -rf "$work"' EXIT

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //')"
echo "disk:    $(df -h "$work" | awk 'NR==2 {print $1 ", " $2 " (" $5 " used)"}')"
echo "input:   $months months of $interval-minute records, layout $layout"
"$make_export" --out "$work/in" --layout "$layout" --months "$months" --interval "$interval"

# A reference run: its output gives the line sizes of the line-write floor and
# the file sizes of the raw floor (and it warms the page cache for every one).
"$tornquil" "$work/in/" "$work/ref/" -wswin >/dev/null
"$floor" plan "$work/ref/" "$work/plan/"

size_of() { stat -c %s "$1"; }

# Prints the shell command that fills TARGET with the first SIZE bytes of the
# concatenated SOURCES (given as path:size pairs): whole files by cat, the
# last one cut by head -c, all into one redirection.
prefix_copy() {
  local target=$1 left=$2
  shift 2
  local parts=()
  for pair in "$@"; do
    [ "$left" -gt 0 ] || break
    local path=${pair%:*} size=${pair##*:}
    if [ "$size" -le "$left" ]; then
      parts+=("cat '$path'")
      left=$((left - size))
    else
      parts+=("head -c $left '$path'")
      left=0
    fi
  done
  # An empty output file (the lock file tornquil.lock) is created empty.
  [ "${#parts[@]}" -gt 0 ] || parts=(":")
  echo "{ $(IFS=';'; echo "${parts[*]}"); } > '$target'"
}

# The raw floor as a script: first the collected files from the inputs, then
# the remaining output files from the collected ones, as tornquil does.
raw_script="$work/raw_floor.sh"
{
  echo 'set -e'
  main_sources=()
  extra_sources=()
  for f in "$work"/in/*; do
    case "$(basename "$f")" in
      *Allsensors*) extra_sources+=("$f:$(size_of "$f")") ;;
      *) main_sources+=("$f:$(size_of "$f")") ;;
    esac
  done
  prefix_copy "$work/out/default.csv" "$(size_of "$work/ref/default.csv")" "${main_sources[@]}"
  prefix_copy "$work/out/allsensors.csv" "$(size_of "$work/ref/allsensors.csv")" "${extra_sources[@]}"
  collected=("$work/out/default.csv:$(size_of "$work/ref/default.csv")"
             "$work/out/allsensors.csv:$(size_of "$work/ref/allsensors.csv")")
  for f in "$work"/ref/*; do
    name=$(basename "$f")
    case "$name" in
      default.csv | allsensors.csv) ;;
      *) prefix_copy "$work/out/$name" "$(size_of "$f")" "${collected[@]}" ;;
    esac
  done
} > "$raw_script"

# Runs one measured command on an empty output directory, after the previous
# run's written bytes have reached the disk, and keeps its figures.
measure() {
  local name=$1
  shift
  rm -rf "$work/out"
  mkdir -p "$work/out"
  sync
  /usr/bin/time -v -o "$work/time.txt" "$@" >/dev/null
  local expected total
  expected=$(du -b -c "$work"/ref/* | tail -1 | cut -f1)
  total=$(du -b -c "$work"/out/* | tail -1 | cut -f1)
  if [ "$total" != "$expected" ]; then
    echo "$name wrote $total bytes, the reference run $expected" >&2
    exit 1
  fi
  awk -v name="$name" -F': ' '
    /Elapsed \(wall clock\)/ { n = split($2, t, ":"); wall = 0; for (i = 1; i <= n; i++) wall = wall * 60 + t[i] }
    /User time/ { user = $2 }
    /System time/ { sys = $2 }
    /Maximum resident set size/ { rss = $2 }
    END { printf "%s %.2f %.2f %.2f %d\n", name, wall, user, sys, rss }
  ' "$work/time.txt" >> "$work/figures.txt"
}

: > "$work/figures.txt"
for ((run = 1; run <= runs; run++)); do
  echo "round $run of $runs"
  measure tornquil "$tornquil" "$work/in/" "$work/out/" -wswin
  measure line_floor "$floor" run "$work/in/" "$work/plan/" "$work/out/"
  measure raw_floor bash "$raw_script"
done

# Median of one column (2 wall, 3 user, 4 sys, 5 RSS kB) of one command.
median() {
  awk -v name="$1" -v col="$2" '$1 == name { print $col }' "$work/figures.txt" | sort -g |
    awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo
echo "medians of $runs runs:"
printf '%-18s %8s %8s %8s %12s\n' "" "wall s" "user s" "sys s" "peak RSS kB"
for name in tornquil line_floor raw_floor; do
  printf '%-18s %8.2f %8.2f %8.2f %12d\n' "$name" "$(median "$name" 2)" "$(median "$name" 3)" \
    "$(median "$name" 4)" "$(median "$name" 5)"
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 0 }'; }
echo
echo "wall time ratios:"
echo "  tornquil / line-write floor: $(ratio "$(median tornquil 2)" "$(median line_floor 2)")  (target at most 1.30)"
echo "  tornquil / raw I/O floor:    $(ratio "$(median tornquil 2)" "$(median raw_floor 2)")"
echo "  line-write / raw I/O floor:  $(ratio "$(median line_floor 2)" "$(median raw_floor 2)")"
echo "cpu time (user + sys) ratio:"
echo "  tornquil / line-write floor: $(ratio "$(awk "BEGIN{print $(median tornquil 3)+$(median tornquil 4)}")" \
  "$(awk "BEGIN{print $(median line_floor 3)+$(median line_floor 4)}")")"

if [ "$memory_check" -eq 1 ]; then
  # Peak memory must not depend on the amount of data.
  echo
  echo "peak resident memory of tornquil by amount of data (five-minute records):"
  rm -rf "$work/ref" "$work/plan" "$work/out"
  for span in 1 120; do
    rm -rf "$work/in" "$work/out"
    "$make_export" --out "$work/in" --layout "$layout" --months "$span" --interval 5 >/dev/null
    /usr/bin/time -v -o "$work/time.txt" "$tornquil" "$work/in/" "$work/out/" -wswin >/dev/null
    printf '  %3d months: %6d kB\n' "$span" \
      "$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt")"
  done
  printf '  %3d months of %d-minute records (median above): %6d kB\n' "$months" "$interval" \
    "$(median tornquil 5)"
fi
