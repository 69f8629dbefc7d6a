#!/usr/bin/env bash
# Runs Tornquil.exe under Wine in regional settings other than the suite's
# C locale, each run in an environment of its own:
# - Japanese (ANSI code page 932), where the second byte of "ソ" (83 5C) and
#   "表" (95 5C) is the byte of "\": a dragged folder in\ソ and an output
#   o\表.csv must convert the sample as the C locale does;
# - German (ANSI code page 1252, console code page 850): in a real console
#   the paths read "Jänner", and redirected the bytes are the ANSI ones.
# Wine takes its user locale from LC_ALL once glibc knows that locale, so the
# locales are compiled with localedef into a folder of their own (LOCPATH).
# Run by scripts/test-windows.sh, inside its Wine environment.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
windows_exe="${TORNQUIL_WINDOWS_EXE:-$repo/build-windows/Tornquil.exe}"
golden="$repo/tests/golden/wswin"
# localedef and the locale sources; `script` gives a program a terminal.
"$repo/scripts/install-deps.sh" locales bsdutils

work="$(mktemp -d "${TMPDIR:-/tmp}/tornquil-locales.XXXXXX")"
trap 'rm -rf "$work"' EXIT
locales="$work/locales"
mkdir -p "$locales"
for locale in ja_JP de_DE; do
  # localedef warns about details of some sources and says so in its exit
  # code; the compiled locale is what counts.
  localedef -i "$locale" -f UTF-8 "$locales/$locale.UTF-8" 2>/dev/null || true
  [ -f "$locales/$locale.UTF-8/LC_CTYPE" ] || { echo "localedef made no $locale.UTF-8" >&2; exit 1; }
done

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
# expect_same FILE EXPECTED-FILE LABEL
expect_same() {
  if ! cmp -s "$1" "$2"; then
    fail "$3: $(basename "$1") differs from $(basename "$2")"
    diff <(od -c "$2") <(od -c "$1") | head -10 || true
  fi
}
# The console lines a run of the sample prints, after the banner, for an
# input folder, an output folder, an output name and a WSWin file (or none).
sample_console() {
  printf '\r\nTalvoren Tornquil v0.7Beta1\r\n\r\n'
  printf 'gathering all files in %s and merge them to %s\r\n' "$1" "$2"
  if [ -n "$4" ]; then printf 'create CSV, create WSWin-CSV\r\n'; else printf 'create CSV\r\n'; fi
  printf 'copy all files together\r\n'
  printf 'r/w 578/576 lines with 0 errors in 2 files to %sdefault.csv\r\n' "$2"
  printf 'r/w 578/576 lines with 0 errors in 2 files to %sallsensors.csv\r\n' "$2"
  printf 'merging all files\r\n'
  printf 'Wrote 577 lines with 92 fields to %s%s with 0 errors.\r\n' "$2" "$3"
  if [ -n "$4" ]; then
    printf 'WSWin-File %s%s with 577 lines (92 fields) created.\r\n' "$2" "$4"
  fi
}
# The entries of a folder, one a line, sorted.
entries() { (cd "$1" && find . -mindepth 1 | sort); }

japanese=(env LC_ALL=ja_JP.UTF-8 LOCPATH="$locales")
german=(env LC_ALL=de_DE.UTF-8 LOCPATH="$locales")

# A folder dragged onto Tornquil.exe arrives without its closing "\".
case_dir="$work/ja-in"
mkdir -p "$case_dir/in/ソ"
cp "$repo"/examples/export/*.CSV "$case_dir/in/ソ/"
rc=0
(cd "$case_dir" && "${japanese[@]}" wine "$windows_exe" 'in\ソ' 'out\r.csv' </dev/null >console) ||
  rc=$?
[ "$rc" = 0 ] || fail "ja in\\ソ: exit code $rc"
sample_console 'in\ソ\' 'out\' r.csv '' | iconv -f UTF-8 -t CP932 >"$work/expected"
expect_same "$case_dir/console" "$work/expected" "ja in\\ソ console (code page 932 bytes)"
expect_same "$case_dir/out/r.csv" "$golden/240615175003-Tornquil.csv" "ja in\\ソ"
[ "$(entries "$case_dir/out")" = "$(printf './allsensors.csv\n./default.csv\n./r.csv\n./tornquil.lock')" ] ||
  fail "ja in\\ソ: out holds $(entries "$case_dir/out" | tr '\n' ' ')"

# An output name whose last byte is that of "\".
case_dir="$work/ja-out"
mkdir -p "$case_dir/in"
cp "$repo"/examples/export/*.CSV "$case_dir/in/"
rc=0
(cd "$case_dir" && "${japanese[@]}" wine "$windows_exe" 'in\' 'o\表.csv' -wswin </dev/null >console) ||
  rc=$?
[ "$rc" = 0 ] || fail "ja o\\表.csv: exit code $rc"
sample_console 'in\' 'o\' 表.csv EXP05_24.csv | iconv -f UTF-8 -t CP932 >"$work/expected"
expect_same "$case_dir/console" "$work/expected" "ja o\\表.csv console (code page 932 bytes)"
expect_same "$case_dir/o/表.csv" "$golden/240615175003-Tornquil.csv" "ja o\\表.csv"
for name in EXP05_24.csv default.csv allsensors.csv; do
  expect_same "$case_dir/o/$name" "$golden/$name" "ja o\\表.csv"
done
expected_entries=$(printf './EXP05_24.csv\n./allsensors.csv\n./default.csv\n./tornquil.lock\n./表.csv')
[ "$(entries "$case_dir/o")" = "$expected_entries" ] ||
  fail "ja o\\表.csv: o holds $(entries "$case_dir/o" | tr '\n' ' ')"

# German: redirected, the console lines keep the ANSI bytes (E4 for "ä").
case_dir="$work/de-redirected"
mkdir -p "$case_dir/Jänner"
cp "$repo"/examples/export/*.CSV "$case_dir/Jänner/"
rc=0
(cd "$case_dir" && "${german[@]}" wine "$windows_exe" 'Jänner\' 'März\' </dev/null >console) || rc=$?
[ "$rc" = 0 ] || fail "de redirected: exit code $rc"
# The default output name holds the clock: the line of the paths is looked for.
if ! grep -qF "$(printf 'gathering all files in J\xe4nner\\ and merge them to M\xe4rz\\\r')" \
  "$case_dir/console"; then
  fail "de redirected: no line in code page 1252 bytes"
  od -c "$case_dir/console" | head -20
fi

# German: an export named with a character code page 1252 lacks (July as
# 2024Ω6A.CSV) is passed over and named, never read under its look-alike
# 2024O6A.CSV (June, with the letter O), beside June and without it.
for june in yes no; do
  case_dir="$work/de-omega-$june"
  mkdir -p "$case_dir/b"
  printf 'Time,Indoor\r\n2024/5/31 23:55,20.0\r\n' >"$case_dir/b/202405A.CSV"
  printf 'Time,CH1\r\n2024/5/31 23:55,5.0\r\n' >"$case_dir/b/202405Allsensors_A.CSV"
  printf 'Time,Indoor\r\n2024/7/1 0:00,22.0\r\n' >"$case_dir/b/2024Ω6A.CSV"
  if [ "$june" = yes ]; then
    printf 'Time,Indoor\r\n2024/6/1 0:00,21.0\r\n' >"$case_dir/b/2024O6A.CSV"
    collected='r/w 4/2 lines with 0 errors in 2 files'
    wrote='Wrote 3 lines with 3 fields to o\r.csv with 1 errors.'
    combined='Time,Indoor,CH1\r\n2024/5/31 23:55,20.0,5.0\r\n2024/6/1 0:00,21.0\r\n'
    # June came without its all-sensors file, and a notice says so.
    missing='warning: 1 main file in b\ has no all-sensors file of its month (such as 2024O6Allsensors_A.CSV for 2024O6A.CSV): 2024O6A.CSV; its records get no extra-sensor values; copy the missing files from the station'"'"'s card into the folder too\r\n'
  else
    collected='r/w 2/1 lines with 0 errors in 1 files'
    wrote='Wrote 2 lines with 3 fields to o\r.csv with 0 errors.'
    combined='Time,Indoor,CH1\r\n2024/5/31 23:55,20.0,5.0\r\n'
    missing=''
  fi
  rc=0
  (cd "$case_dir" && "${german[@]}" wine "$windows_exe" 'b\' 'o\r.csv' </dev/null >console 2>notices) ||
    rc=$?
  [ "$rc" = 0 ] || fail "de 2024Ω6A.CSV ($june June): exit code $rc"
  printf '\r\nTalvoren Tornquil v0.7Beta1\r\n\r\n%s\r\n%s\r\n%s\r\n%s\r\n%s\r\n%s\r\n%s\r\n' \
    'gathering all files in b\ and merge them to o\' 'create CSV' 'copy all files together' \
    "$collected to o\\default.csv" 'r/w 2/1 lines with 0 errors in 1 files to o\allsensors.csv' \
    'merging all files' "$wrote" >"$work/expected"
  expect_same "$case_dir/console" "$work/expected" "de 2024Ω6A.CSV ($june June) console"
  printf 'warning: b\\2024?6A.CSV has a name with characters outside this system'"'"'s code page (shown as "?"): passed over\r\n%b' \
    "$missing" >"$work/expected"
  expect_same "$case_dir/notices" "$work/expected" "de 2024Ω6A.CSV ($june June) notices"
  printf "$combined" >"$work/expected"
  expect_same "$case_dir/o/r.csv" "$work/expected" "de 2024Ω6A.CSV ($june June) r.csv"
done

# The suite's own case of it, which the C locale has to skip: Wine cannot
# put such a name on the Linux disk there.
windows_tests="${TORNQUIL_WINDOWS_TESTS:-$repo/build-windows/tests/tornquil_tests.exe}"
if [ -f "$windows_tests" ]; then
  rc=0
  "${german[@]}" wine "$windows_tests" \
    --gtest_filter=PassedOver.AnExportNamedOutsideTheCodePageIsNamedAndNeverRead \
    </dev/null >"$work/gtest" 2>&1 || rc=$?
  if [ "$rc" != 0 ] || ! grep -q '^\[  PASSED  \] 1 test\.' "$work/gtest"; then
    fail "de PassedOver.AnExportNamedOutsideTheCodePageIsNamedAndNeverRead (exit code $rc)"
    cat "$work/gtest"
  fi
fi

# German in a real console: `script` gives Wine a terminal, so Tornquil.exe
# gets a console of its own, alone on it, and waits for Enter at the end.
# Enter (a CR) is typed once it asks for it: typed earlier, the terminal
# would still turn it into a line feed, which the console takes for Ctrl+J.
case_dir="$work/de-console"
mkdir -p "$case_dir/Jänner"
cp "$repo"/examples/export/*.CSV "$case_dir/Jänner/"
press_enter_when_asked() {
  for _ in $(seq 1 240); do
    grep -q "Press Enter" "$case_dir/typescript" 2>/dev/null && break
    sleep 0.5
  done
  printf '\r'
}
rc=0
(cd "$case_dir" && press_enter_when_asked | "${german[@]}" timeout 180 \
  script -qefc "wine '$windows_exe' 'Jänner\\' 'out\\r.csv'" typescript >/dev/null) || rc=$?
[ "$rc" = 0 ] || fail "de console: exit code $rc"
for line in 'gathering all files in Jänner\ and merge them to out\' \
  'Wrote 577 lines with 92 fields to out\r.csv with 0 errors.'; do
  grep -qF "$line" "$case_dir/typescript" || fail "de console: no line \"$line\" in UTF-8"
done
if [ "$failures" -gt 0 ]; then
  echo "the console showed:"
  cat -A "$case_dir/typescript" | head -30
fi
expect_same "$case_dir/out/r.csv" "$golden/240615175003-Tornquil.csv" "de console"

echo "test-windows-locales: $failures failed"
[ "$failures" -eq 0 ]
