#!/usr/bin/env bash
# Whole-run benchmark. Generates one year of one-minute records (combined
# layout 123, about 525,600 main and 525,600 all-sensors lines) and times, in
# the same run and on the same files, in turn, each after a sync:
#
#   tornquil          tornquil IN/ OUT/ -wswin
#   line-write floor  bench/line_write_floor run: reads the same inputs and
#                     writes the same number of lines of the same sizes as
#                     tornquil, one write call per line, and does nothing else
#                     (a reference: tornquil itself writes in large blocks)
#   raw I/O floor     bench/line_write_floor raw: reads the same files and
#                     writes the same bytes to the same files, a megabyte per
#                     call
#
# and prints, per command, the best and the median of wall time and of
# processor time (user + system) and the median peak resident memory (from
# /usr/bin/time -v), and the ratios. The target: tornquil's processor time at
# most 3 times the raw I/O floor's, and its peak memory under 8 MB whatever
# the amount of data, checked for one month and ten years of five-minute
# records, with -wswin and with -wswin -monthly (one WSWin file per month). The load average before and after is printed, since the machine's
# other work lengthens wall times.
#
# With --compare BINARY another build of tornquil (an earlier version, say)
# is timed in the same rounds, as "compared".
#
# Usage: bench/whole_run.sh [--runs N] [--months N] [--interval MINUTES]
#                           [--layout LAYOUT] [--work DIR] [--build DIR]
#                           [--compare BINARY] [--no-memory-check] [--keep]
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
compare=
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --months) months=$2; shift 2 ;;
    --interval) interval=$2; shift 2 ;;
    --layout) layout=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --compare) compare=$2; shift 2 ;;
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

# Runs one measured command on an empty output directory, after the previous
# run's written bytes have reached the disk, and keeps its figures.
measure() {
  local name=$1
  shift
  rm -rf "$work/out"
  mkdir -p "$work/out"
  # The previous run's written bytes go to the disk first, so that no run pays
  # for another's.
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
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
for ((run = 1; run <= runs; run++)); do
  echo "round $run of $runs"
  measure tornquil "$tornquil" "$work/in/" "$work/out/" -wswin
  measure line_floor "$floor" run "$work/in/" "$work/plan/" "$work/out/"
  measure raw_floor "$floor" raw "$work/in/" "$work/plan/" "$work/out/"
  [ -z "$compare" ] || measure compared "$compare" "$work/in/" "$work/out/" -wswin
done

# Median and best (least) of one column of one command: 2 wall, 3 user,
# 4 sys, 5 RSS kB, 6 user + sys.
column() {
  awk -v name="$1" -v col="$2" '$1 == name { $6 = $3 + $4; print $col }' "$work/figures.txt" |
    sort -g
}
median() {
  column "$1" "$2" |
    awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
best() { column "$1" "$2" | head -1; }

echo
echo "load average after the runs: $(cut -d' ' -f1-3 /proc/loadavg) (before: $load_before)"
echo "$runs runs each, best and median:"
printf '%-18s %8s %8s %8s %8s %8s %8s %12s\n' "" "wall" "wall" "cpu" "cpu" "user" "sys" "peak RSS"
printf '%-18s %8s %8s %8s %8s %8s %8s %12s\n' "" "best s" "median s" "best s" "median s" \
  "median s" "median s" "median kB"
names="tornquil line_floor raw_floor"
[ -z "$compare" ] || names="$names compared"
for name in $names; do
  printf '%-18s %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f %12d\n' "$name" "$(best "$name" 2)" \
    "$(median "$name" 2)" "$(best "$name" 6)" "$(median "$name" 6)" "$(median "$name" 3)" \
    "$(median "$name" 4)" "$(median "$name" 5)"
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 0 }'; }
echo
echo "processor time (user + sys) ratios, best / median:"
echo "  tornquil / raw I/O floor:    $(ratio "$(best tornquil 6)" "$(best raw_floor 6)") /" \
  "$(ratio "$(median tornquil 6)" "$(median raw_floor 6)")  (target at most 3.00)"
echo "  tornquil / line-write floor: $(ratio "$(best tornquil 6)" "$(best line_floor 6)") /" \
  "$(ratio "$(median tornquil 6)" "$(median line_floor 6)")"
echo "wall time ratios, best / median:"
echo "  tornquil / raw I/O floor:    $(ratio "$(best tornquil 2)" "$(best raw_floor 2)") /" \
  "$(ratio "$(median tornquil 2)" "$(median raw_floor 2)")"
echo "  tornquil / line-write floor: $(ratio "$(best tornquil 2)" "$(best line_floor 2)") /" \
  "$(ratio "$(median tornquil 2)" "$(median line_floor 2)")"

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
    # One WSWin file per month: one file's buffer at a time, whatever the
    # number of months.
    rm -rf "$work/out"
    /usr/bin/time -v -o "$work/time.txt" "$tornquil" "$work/in/" "$work/out/" -wswin -monthly \
      >/dev/null
    printf '  %3d months, -monthly (%d WSWin files): %6d kB\n' "$span" \
      "$(find "$work/out" -name 'EXP*.csv' | wc -l)" \
      "$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt")"
  done
  printf '  %3d months of %d-minute records (median above): %6d kB\n' "$months" "$interval" \
    "$(median tornquil 5)"
  echo "  (target: under 8192 kB, the same for every amount of data)"
fi
