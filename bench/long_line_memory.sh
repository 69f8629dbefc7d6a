#!/usr/bin/env bash
# Peak memory with one very long line. A damaged memory card can hold a
# hundred megabytes or more without a line end; tornquil reads such a line
# whole (nothing is cut at reading) and must hold it no more than twice.
# Target: peak resident memory within twice the longest line plus a constant,
# for a 100 MB line within 250 MB, whatever the switches.
#
# Each case is a small export (one month of five-minute records, layout 123)
# with one line of SIZE bytes put in, run once without switches and once with
# -csv -empty -wswin -debug:
#
#   main record      a main record whose last field runs on for SIZE bytes
#   extra record     the same in the all-sensors export
#   marker record    a main record followed by SIZE bytes of "--," markers
#   header           an export whose header line is SIZE bytes without a line end
#   binary           SIZE zero bytes inside a main export (rejected as unprintable)
#
# Usage: bench/long_line_memory.sh [--size BYTES] [--work DIR] [--build DIR]
set -euo pipefail
cd "$(dirname "$0")/.."

size=100000000
work="${TMPDIR:-/tmp}/tornquil-long-line"
build=build
while [ $# -gt 0 ]; do
  case "$1" in
    --size) size=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 1 ;;
  esac
done

[ -x /usr/bin/time ] || scripts/install-deps.sh time
cmake --preset release -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target tornquil tornquil_make_export >/dev/null
tornquil="$build/tornquil"
make_export="$build/tools/tornquil_make_export"

rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
"$make_export" --out "$work/base" --layout 123 --months 1 --interval 5 >/dev/null
main=202401A.CSV
extra=202401Allsensors_A.CSV

# SIZE bytes of one repeated text.
repeated() { head -c "$size" < <(yes -- "$1" | tr -d '\n'); }

# Writes FILE of the case directory with its line 40 followed by BYTES.
lengthen_line() {
  local file=$1 bytes=$2
  { head -n 39 "$work/base/$file"
    sed -n '40p' "$work/base/$file" | tr -d '\r\n'
    cat "$bytes"
    printf '\r\n'
    tail -n +41 "$work/base/$file"
  } > "$work/case/in/$file"
}

make_case() {
  rm -rf "$work/case"
  mkdir -p "$work/case"
  cp -r "$work/base" "$work/case/in"
  case "$1" in
    main) lengthen_line "$main" "$work/digits" ;;
    extra) lengthen_line "$extra" "$work/digits" ;;
    markers) lengthen_line "$main" "$work/markers" ;;
    header) cp "$work/letters" "$work/case/in/202312A.CSV" ;;
    extra-header)
      { printf 'Time,'; cat "$work/letters"; printf '\r\n'; tail -n +2 "$work/base/$extra"; } \
        > "$work/case/in/$extra" ;;
    binary)
      { head -n 40 "$work/base/$main"; cat "$work/zeros"; printf '\r\n'; tail -n +41 "$work/base/$main"; } \
        > "$work/case/in/$main" ;;
  esac
}

repeated 5 > "$work/digits"
repeated "--," > "$work/markers"
repeated x > "$work/letters"
head -c "$size" /dev/zero > "$work/zeros"

limit_kb=$(( (2 * size / 1000 + 50000) * 1000 / 1024 ))
echo "line of $size bytes; target: peak RSS within twice the line plus 50 MB ($limit_kb kB)"
printf '%-15s %-28s %12s %6s\n' "case" "switches" "peak RSS kB" "exit"
worst=0
for kind in main extra markers header extra-header binary; do
  make_case "$kind"
  for switches in "" "-csv -empty -wswin -debug"; do
    rm -rf "$work/case/out"
    # shellcheck disable=SC2086
    set +e
    /usr/bin/time -v -o "$work/time.txt" "$tornquil" "$work/case/in/" "$work/case/out/" $switches \
      >/dev/null 2>&1
    code=$?
    set -e
    rss=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt")
    printf '%-15s %-28s %12d %6d\n' "$kind" "${switches:-(none)}" "$rss" "$code"
    [ "$rss" -le "$worst" ] || worst=$rss
  done
done
echo "largest peak: $worst kB; $([ "$worst" -le "$limit_kb" ] && echo "within" || echo "over") the target"
