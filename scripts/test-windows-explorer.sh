#!/usr/bin/env bash
# Runs Tornquil.exe under Wine as Explorer starts it, in a console window of
# its own: `script` gives Wine a terminal, so the program is alone on its
# console, as after a double-click or a drop onto Tornquil.exe. What the
# owner types (a path dragged into the window, Enter) is typed once the
# window asks for it. Each case checks what the window showed, line by line,
# the files made and the exit code; a guided run is compared with the
# command line it stands for, run redirected into the same folder.
#
# Every case has a Documents folder of its own: the registry value that
# Windows keeps the folder's path under (User Shell Folders, Personal) is
# pointed at it before the case, so no case writes into the prefix's own
# Documents and none depends on another. The cases run under German
# regional settings (code page 1252, console code page 850), so that a
# folder named "März" shows right only if the window is written as UTF-16.
# Run by scripts/test-windows.sh, inside its Wine environment.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
windows_exe="${TORNQUIL_WINDOWS_EXE:-$repo/build-windows/Tornquil.exe}"
# localedef and the locale sources; `script` gives a program a terminal.
"$repo/scripts/install-deps.sh" locales bsdutils

work="$(mktemp -d "${TMPDIR:-/tmp}/tornquil-explorer.XXXXXX")"
# A drive letter of its own for the drive-root case, removed again.
drive="$WINEPREFIX/dosdevices/t:"
trap 'rm -rf "$work"; rm -f "$drive"' EXIT
mkdir -p "$work/locales"
# localedef warns about details of some sources and says so in its exit
# code; the compiled locale is what counts.
localedef -i de_DE -f UTF-8 "$work/locales/de_DE.UTF-8" 2>/dev/null || true
[ -f "$work/locales/de_DE.UTF-8/LC_CTYPE" ] || { echo "localedef made no de_DE.UTF-8" >&2; exit 1; }
german=(env LC_ALL=de_DE.UTF-8 LOCPATH="$work/locales")
# The switches of the command line that a guided run stands for.
guided_switches=(-wswin -monthly)

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# The Windows path of a folder of this machine, in UTF-8 (under the C
# locale an "ä" would not come through).
windows_path() { "${german[@]}" winepath -w "$1" 2>/dev/null; }

use_documents() {
  mkdir -p "$1"
  wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders' \
    /v Personal /t REG_EXPAND_SZ /d "$(windows_path "$1")" /f >/dev/null 2>&1
}

# Every entry below a folder with its size, one a line, sorted: what a case
# made there shows as a difference.
entries() {
  (cd "$1" && find . -mindepth 1 \( -type f -printf '%p %s\n' \) -o -printf '%p\n' |
    grep -v '^\./\(typescript\|screen\|expected\|import\|command-line\)' | sort)
}

# The lines a terminal shows for a typescript: the terminal's control
# sequences gone, a line overwritten after a CR (the progress line) shown as
# what overwrote it, the lines of `script` itself and trailing empty lines
# dropped, and the default output name's clock written as <stamp>.
screen() {
  sed -e 's/\x1b\[[0-9;?]*[A-Za-z]//g' -e 's/\r*$//' -e 's/.*\r//' "$1" |
    grep -v '^Script \(started\|done\) on ' | stamp | tr -d '\a' | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'
}
stamp() { sed -e 's/[0-9]\{12\}-Tornquil\.csv/<stamp>-Tornquil.csv/g'; }

# session CASE-DIR STEPS [ARG...]: runs Tornquil.exe with the arguments in a
# terminal, in CASE-DIR; STEPS are lines "text to wait for|text to type|keys
# to type after it" (the keys as printf reads them: "\r" for Enter). Sets
# rc and writes CASE-DIR/screen.
session() {
  local dir=$1 steps=$2
  shift 2
  local command="stty cols 400; exec wine"
  for arg in "$windows_exe" "$@"; do command+=" '${arg//\'/\'\\\'\'}'"; done
  type_steps() {
    local wait_for text keys
    while IFS='|' read -r wait_for text keys; do
      [ -n "$wait_for" ] || continue
      for _ in $(seq 1 240); do
        grep -qF "$wait_for" "$dir/typescript" 2>/dev/null && break
        sleep 0.25
      done
      printf '%s' "$text"
      # shellcheck disable=SC2059
      printf "$keys"
    done <<<"$steps"
    # The last keys reach the window before the input ends.
    sleep 1
  }
  rc=0
  (cd "$dir" && type_steps | "${german[@]}" SHELL=/bin/sh timeout 120 \
    script -qefc "$command" typescript >/dev/null) || rc=$?
  screen "$dir/typescript" >"$dir/screen"
}

# command_line CASE-DIR OUT ARG...: the same program run redirected, as a
# command window runs it, into the folder OUT after the guided run's folder
# is moved to OUT.guided; its console lines (in UTF-8) go to
# CASE-DIR/command-line.
command_line() {
  local dir=$1 out=$2
  shift 2
  mv "$out" "$out.guided"
  # The guided run made its folder before converting; so does this one.
  mkdir "$out"
  local code=0
  (cd "$dir" && "${german[@]}" wine "$windows_exe" "$@" </dev/null >"$dir/command-line.raw") ||
    code=$?
  [ "$code" = 0 ] || fail "$(basename "$dir"): the command line $* ended with $code"
  iconv -f CP1252 -t UTF-8 "$dir/command-line.raw" | tr -d '\r' | stamp >"$dir/command-line"
}

# The lines the window shows at the end of a guided run into OUT (a Windows
# path ending in "\") whose WSWin files are in the folder FILES-DIR.
import_lines() {
  local out=$1 files_dir=$2
  local names
  names=$(cd "$files_dir" && ls EXP*.csv)
  echo
  if [ "$(echo "$names" | wc -l)" = 1 ]; then
    echo "To see the records in WSWin, import this file there with File / Import / CSV:"
  else
    echo "To see the records in WSWin, import these files there with File / Import / CSV:"
  fi
  # The sample's months are of one year: name order is month order.
  for name in $names; do echo "  $out$name"; done
  echo "For a spreadsheet, all the records are in $out<stamp>-Tornquil.csv"
}

# The banner, and the usage text that a start without arguments prints.
banner_lines() { printf '\nTalvoren Tornquil v0.7Beta1\n\n'; }
usage_lines() {
  wine "$windows_exe" </dev/null 2>/dev/null | tr -d '\r' | tail -n +4 || true
}
ask_lines() {
  echo "To convert the station's files, drag their folder into this window and press Enter."
  echo "To close this window, press Enter alone."
}
usage_text=$(usage_lines)
asked="Enter alone"
asked_to_close="Press Enter to close"

# expect_screen CASE-DIR LABEL: the screen equals CASE-DIR/expected.
expect_screen() {
  if ! cmp -s "$1/screen" "$1/expected"; then
    fail "$2: the window showed other lines"
    diff "$1/expected" "$1/screen" | head -20 || true
  fi
}

# expect_guided CASE-DIR LABEL OUT-FOLDER: the guided run's folder
# (OUT-FOLDER.guided) holds what the command line wrote into OUT-FOLDER,
# byte for byte.
expect_same_files() {
  local dir=$1 label=$2 out=$3
  local guided_list command_list
  guided_list=$(cd "$out.guided" && ls | stamp)
  command_list=$(cd "$out" && ls | stamp)
  [ "$guided_list" = "$command_list" ] ||
    fail "$label: the guided run made $(echo $guided_list), the command line $(echo $command_list)"
  for file in "$out"/*; do
    local name
    name=$(basename "$file")
    local guided_file=("$out.guided"/$(echo "$name" | sed 's/^[0-9]\{12\}-Tornquil\.csv$/*-Tornquil.csv/'))
    cmp -s "$file" "${guided_file[0]}" || fail "$label: $name differs from the command line's"
  done
}

# guided_case LABEL CASE-DIR INPUT OUT-FOLDER ASKED STEPS [ARG...]: a guided
# run that should convert INPUT (as the command line's argument 1) into
# OUT-FOLDER (a folder of this machine); ASKED is the text of the window
# between the usage text and the line of the results' place ("" for a drop,
# which shows no usage text).
guided_case() {
  local label=$1 dir=$2 input=$3 out=$4 asked_text=$5 steps=$6
  shift 6
  local before
  before=$(entries "$dir")
  session "$dir" "$steps" "$@"
  [ "$rc" = 0 ] || fail "$label: exit code $rc"
  [ -d "$out" ] || { fail "$label: no folder $out"; cat "$dir/screen"; return; }
  local out_windows
  out_windows="$(windows_path "$out")"
  out_windows="${out_windows%\\}\\"
  import_lines "$out_windows" "$out" >"$dir/import"
  command_line "$dir" "$out" "$input" "$out_windows" "${guided_switches[@]}"
  {
    banner_lines
    if [ -n "$asked_text" ]; then
      # The usage text ends in an empty line, which $(...) dropped.
      printf '%s\n\n' "$usage_text"
      echo "$asked_text"
    fi
    echo "The results go to $out_windows"
    tail -n +4 "$dir/command-line"
    cat "$dir/import"
    echo "$asked_to_close this window."
  } >"$dir/expected"
  expect_screen "$dir" "$label"
  expect_same_files "$dir" "$label" "$out"
  # Nothing else was made or changed.
  mv "$out.guided" "$work/made"
  rm -rf "$out"
  # Under Documents, the folder Tornquil was made for the results too.
  [ "$(basename "$(dirname "$out")")" != Tornquil ] || rmdir "$(dirname "$out")"
  [ "$(entries "$dir")" = "$before" ] || fail "$label: more than the results folder changed"
  rm -rf "$work/made"
}

# A case folder with the sample export in SUBFOLDER, and a Documents folder.
new_case() {
  local dir="$work/$1"
  mkdir -p "$dir/$2"
  cp "$repo"/examples/export/*.CSV "$dir/$2/"
  use_documents "$dir/Documents"
  echo "$dir"
}

# A double-click, then a folder with blanks and an umlaut dragged into the
# window: Explorer pastes its path in quotes.
dir=$(new_case double-click "Wetter Daten/März")
in_windows=$(windows_path "$dir/Wetter Daten/März")
guided_case "double-click" "$dir" "$in_windows" "$dir/Wetter Daten/März-converted" \
  "$(ask_lines; echo "\"$in_windows\"")" \
  "$asked|\"$in_windows\"|\\r
$asked_to_close||\\r"

# Enter alone, and the end of the input (Ctrl+Z, then Enter): the window
# closes at once, exit code 1, nothing made.
for keys in '\r' '\032\r'; do
  dir=$(new_case "close-$(echo "$keys" | tr -dc 0-9a-z)" in)
  before=$(entries "$dir")
  session "$dir" "$asked||$keys"
  [ "$rc" = 1 ] || fail "close with $keys: exit code $rc"
  { banner_lines; printf '%s\n\n' "$usage_text"; ask_lines; } >"$dir/expected"
  # The keys typed show as an empty line, or as ^Z.
  sed -i -e '${/^\(\^Z\)\?$/d}' "$dir/screen"
  expect_screen "$dir" "close with $keys"
  [ "$(entries "$dir")" = "$before" ] || fail "close with $keys: something was made"
done

# A path that names nothing is said, then asked for again.
dir=$(new_case nothing-then-good in)
missing=$(windows_path "$dir")\\nothing
in_windows=$(windows_path "$dir/in")
guided_case "nothing, then a folder" "$dir" "$in_windows" "$dir/in-converted" \
  "$(ask_lines; echo "$missing"; echo "There is no folder or file $missing."; ask_lines; echo "$in_windows")" \
  "$asked|$missing|\\r
There is no folder|$in_windows|\\r
$asked_to_close||\\r"

# An export file dropped onto Tornquil.exe, and several files of one folder:
# their folder, as Explorer gives it, with its closing "\".
dir=$(new_case one-file in)
in_windows=$(windows_path "$dir/in")
guided_case "one file dropped" "$dir" "$in_windows\\" "$dir/in-converted" "" \
  "$asked_to_close||\\r" "$in_windows\\202405A.CSV"
dir=$(new_case files in)
in_windows=$(windows_path "$dir/in")
guided_case "files dropped" "$dir" "$in_windows\\" "$dir/in-converted" "" \
  "$asked_to_close||\\r" "$in_windows\\202405A.CSV" "$in_windows\\202406A.CSV" \
  "$in_windows\\202405Allsensors_A.CSV"

# One folder dropped onto Tornquil.exe.
dir=$(new_case one-folder in)
in_windows=$(windows_path "$dir/in")
guided_case "one folder dropped" "$dir" "$in_windows" "$dir/in-converted" "" \
  "$asked_to_close||\\r" "$in_windows"

# Two folders keep their meaning as a command line (input and output), and
# the window waits as it always did.
dir=$(new_case two-folders in)
mkdir -p "$dir/out"
session "$dir" "$asked_to_close||\\r" "$(windows_path "$dir/in")" "$(windows_path "$dir/out")"
[ "$rc" = 0 ] || fail "two folders: exit code $rc"
[ ! -e "$dir/in-converted" ] || fail "two folders: a results folder was made"
[ "$(cd "$dir/out" && ls | stamp | tr '\n' ' ')" = \
  "<stamp>-Tornquil.csv allsensors.csv default.csv tornquil.lock " ] ||
  fail "two folders: out holds $(ls "$dir/out" | tr '\n' ' ')"
command_line "$dir" "$dir/out" "$(windows_path "$dir/in")" "$(windows_path "$dir/out")"
{
  cat "$dir/command-line"
  echo "$asked_to_close this window."
} >"$dir/expected"
expect_screen "$dir" "two folders"

# The name beside the input taken twice: by a folder of an earlier run, and
# by a file. Neither is touched.
dir=$(new_case taken in)
mkdir -p "$dir/in-converted"
echo earlier >"$dir/in-converted/EXP05_24.csv"
echo file >"$dir/in-converted-2"
in_windows=$(windows_path "$dir/in")
guided_case "names taken" "$dir" "$in_windows" "$dir/in-converted-3" "" \
  "$asked_to_close||\\r" "$in_windows"
[ "$(cat "$dir/in-converted/EXP05_24.csv")" = earlier ] || fail "names taken: an earlier result changed"
[ "$(cat "$dir/in-converted-2")" = file ] || fail "names taken: the file changed"

# A drive's root has nothing beside it: the results go under Documents.
dir=$(new_case drive-root card)
ln -sfn "$dir/card" "$drive"
guided_case "drive root" "$dir" 'T:\' "$dir/Documents/Tornquil/T-converted" "" \
  "$asked_to_close||\\r" 'T:\'
rm -f "$drive"

# A failure (a folder with no export): its line as on the command line, one
# sentence of what to do, and the wait.
dir="$work/failure"
mkdir -p "$dir/empty"
use_documents "$dir/Documents"
in_windows=$(windows_path "$dir/empty")
session "$dir" "$asked_to_close||\\r" "$in_windows"
[ "$rc" = 2 ] || fail "failure: exit code $rc"
out_windows="$(windows_path "$dir/empty-converted")"
out_windows="${out_windows%\\}\\"
{
  banner_lines
  echo "The results go to $out_windows"
  echo "gathering all files in $in_windows\\ and merge them to $out_windows"
  echo "create CSV, create WSWin-CSV per month"
  echo "copy all files together"
  echo "r/w 0/0 lines with 0 errors in 0 files to ${out_windows}default.csv"
  echo "warning: no file named like a monthly main export (2??????.CSV, such as 202405A.CSV) is" \
    "in $in_windows\\: there is nothing to convert; copy the station's files into that folder, or" \
    "give the folder that holds them"
  # The BEL after "!" rings; the window shows nothing for it.
  echo "Cannot open file ${out_windows}default.csv!"
  echo "No monthly main export file (such as 202405A.CSV) is in that folder: drag the folder that holds the station's files themselves, not one above it."
  echo "$asked_to_close this window."
} >"$dir/expected"
expect_screen "$dir" "failure"
[ "$(cd "$dir/empty-converted" && ls | tr '\n' ' ')" = "tornquil.lock " ] ||
  fail "failure: the results folder holds $(ls "$dir/empty-converted" | tr '\n' ' ')"

echo "test-windows-explorer: $failures failed"
[ "$failures" -eq 0 ]
