#!/usr/bin/env bash
# Runs the Windows test suite (built by scripts/build-windows.sh) under Wine
# through CTest. A fresh Wine prefix keeps earlier runs from leaking in, and
# one wineserver kept alive for the whole run spares every test the seconds
# that Wine needs to start its helper processes.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${TORNQUIL_WINDOWS_BUILD_DIR:-$repo/build-windows}"

export WINEDEBUG=-all
# Everything Wine leaves behind (the prefix, the server's socket directory
# that it makes under TMPDIR) goes into one directory removed at the end.
wine_root="$(mktemp -d "${TMPDIR:-/tmp}/tornquil-wine.XXXXXX")"
export WINEPREFIX="$wine_root/prefix" TMPDIR="$wine_root/tmp"
mkdir -p "$TMPDIR"
# No display: keep Wine from asking for one (and from the Mono/Gecko dialogs).
unset DISPLAY
# The C locale gives the Windows build the same regional settings as Linux
# (Wine maps it to English (United States)), so outputs of both builds compare.
export LC_ALL=C
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"

stop_wine() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  rm -rf "$wine_root"
}
trap stop_wine EXIT

started=$SECONDS
# Build the prefix and wait until every process of that first start is gone,
# then keep one server running until the trap stops it.
wineboot --init >/dev/null 2>&1
wineserver -w
wineserver -p
# Start Wine's own services now, with nothing of ours as their standard
# streams: started by the first test instead, they would inherit its output
# pipe and CTest would wait for them until its timeout.
wineboot >/dev/null 2>&1 </dev/null
echo "Wine prefix ready in $((SECONDS - started)) s"

started=$SECONDS
status=0
# Wine now and then fails to start a test process at all (no output, a
# failure within milliseconds); a test that fails is run once more, so that
# only a test that fails twice fails the suite.
(cd "$build_dir" && ctest --output-on-failure --repeat until-pass:2 "$@") || status=$?
echo "Windows tests took $((SECONDS - started)) s"
# The same conversions with both builds must give the same bytes.
"$repo/scripts/compare-builds.sh" || status=$?
# Japanese and German regional settings, each run in a locale of its own.
"$repo/scripts/test-windows-locales.sh" || status=$?
# Started from Explorer: a window of its own that asks for the folder, or a
# drop onto Tornquil.exe.
"$repo/scripts/test-windows-explorer.sh" || status=$?

# The Tornquil.exe of the release zip (stripped, so not the tested file
# itself) runs and knows its version.
check_zip() {
  local zips=("$build_dir"/packages/tornquil-*-win64.zip)
  [ -f "${zips[0]}" ] || { echo "no release zip in $build_dir/packages" >&2; return 1; }
  local version_text expected got
  version_text=$(sed -n 's/^#define TORNQUIL_VERSION_TEXT "\(.*\)"$/\1/p' \
    "$build_dir/generated/run/version.h")
  unzip -q -d "$wine_root/zip" "${zips[0]}"
  expected=$(printf '\r\nTalvoren Tornquil %s\r\n\r\n' "$version_text" | od -c)
  got=$(wine "$wine_root/zip/$(basename "${zips[0]}" .zip)/Tornquil.exe" --version </dev/null | od -c)
  if [ "$got" != "$expected" ]; then
    echo "the zip's Tornquil.exe --version printed:" >&2
    echo "$got" >&2
    return 1
  fi
  echo "zip's Tornquil.exe ok: $(basename "${zips[0]}")"
}
check_zip || status=1
exit $status
