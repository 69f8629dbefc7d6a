#!/usr/bin/env bash
# Converts the same export directories with the Linux build and with
# Tornquil.exe under Wine, and compares every output file and the console
# byte for byte. The only difference allowed is the path delimiter in printed
# paths ("/" on Linux, "\" on Windows). Run by scripts/test-windows.sh, inside
# its Wine environment.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
linux_exe="${TORNQUIL_LINUX_EXE:-$repo/build/tornquil}"
windows_exe="${TORNQUIL_WINDOWS_EXE:-$repo/build-windows/Tornquil.exe}"
[ -x "$linux_exe" ] || "$repo/scripts/build.sh" tornquil

work="$(mktemp -d "${TMPDIR:-/tmp}/tornquil-compare.XXXXXX")"
trap 'rm -rf "$work"' EXIT

inputs=("$repo/examples/export")
real="$repo/../shared/fixtures/real"
if [ -d "$real" ]; then
  while IFS= read -r dir; do inputs+=("$dir"); done < <(find "$real" -name '2*A.CSV' -printf '%h\n' | sort -u)
fi

failures=0
compared=0
for input in "${inputs[@]}"; do
  for switches in "-wswin" "-wswin -csv -debug" "-wswin -empty -ansi" "-ascii -debug"; do
    case_dir="$work/case$compared"
    mkdir -p "$case_dir/in" "$case_dir/linux" "$case_dir/windows"
    cp "$input"/*.CSV "$case_dir/in/"
    # Standard input from the null device: started by Wine from a terminal,
    # Tornquil.exe is the only process on its console and would wait for Enter.
    # shellcheck disable=SC2086
    linux_rc=0
    (cd "$case_dir/linux" && "$linux_exe" ../in/ out/combined.csv $switches < /dev/null > console) ||
      linux_rc=$?
    windows_rc=0
    # shellcheck disable=SC2086
    (cd "$case_dir/windows" &&
      wine "$windows_exe" '..\in\' 'out\combined.csv' $switches < /dev/null > console) ||
      windows_rc=$?
    tr '\\' '/' < "$case_dir/windows/console" > "$case_dir/windows/console.slashes"
    label="$(basename "$input") $switches"
    if [ "$linux_rc" != "$windows_rc" ]; then
      echo "DIFFERENT exit codes ($linux_rc / $windows_rc): $label"
      failures=$((failures + 1))
    elif ! cmp -s "$case_dir/linux/console" "$case_dir/windows/console.slashes"; then
      echo "DIFFERENT console: $label"
      diff <(cat -A "$case_dir/linux/console") <(cat -A "$case_dir/windows/console.slashes") | head -20
      failures=$((failures + 1))
    elif ! diff -r "$case_dir/linux/out" "$case_dir/windows/out" > /dev/null; then
      echo "DIFFERENT output files: $label"
      diff -rq "$case_dir/linux/out" "$case_dir/windows/out" | head -20
      failures=$((failures + 1))
    fi
    compared=$((compared + 1))
  done
done
echo "compare-builds: $compared runs compared, $failures different"
[ "$failures" -eq 0 ]
