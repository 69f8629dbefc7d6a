#!/usr/bin/env bash
# Cross-builds Tornquil.exe and the Windows test binary with mingw-w64 into
# build-windows/, then the release zip into build-windows/packages/, and checks
# that the zip holds exactly what a user needs. Installs the Debian packages it
# needs when they are missing, so a fresh machine (or CI) needs nothing but
# this script.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${TORNQUIL_WINDOWS_BUILD_DIR:-$repo/build-windows}"
jobs="${TORNQUIL_JOBS:-2}"

# The compiler and the tools to run its output; googletest is built from
# source with the cross compiler, so its source package is needed too; unzip
# lists the release zip.
packages=(g++-mingw-w64-x86-64 wine wine64 googletest cmake ninja-build unzip)
missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
if ((${#missing[@]} > 0)); then
  echo "installing: ${missing[*]}"
  started=$SECONDS
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  echo "install took $((SECONDS - started)) s"
fi

started=$SECONDS
# The preset's build directory, unless TORNQUIL_WINDOWS_BUILD_DIR names another.
cmake -S "$repo" --preset windows -B "$build_dir" -DTORNQUIL_WERROR=ON
cmake --build "$build_dir" -j"$jobs"
echo "Windows build took $((SECONDS - started)) s: $build_dir/Tornquil.exe"

# The release zip: one folder holding Tornquil.exe beside the README, the
# licence, the changelog, the user guide and the sample export.
rm -rf "$build_dir/packages"
(cd "$build_dir" && cpack >/dev/null)

fail() {
  echo "zip check failed: $*" >&2
  exit 1
}
shopt -s nullglob
zips=("$build_dir"/packages/tornquil-*-win64.zip)
[ ${#zips[@]} -eq 1 ] || fail "expected one zip in $build_dir/packages, found ${#zips[@]}"
zip=${zips[0]}
folder=$(basename "$zip" .zip)

# The zip carries the banner's version: "v0.7Beta1" gives tornquil-0.7.N-beta1-win64.
version_text=$(sed -n 's/^#define TORNQUIL_VERSION_TEXT "\(.*\)"$/\1/p' \
  "$build_dir/generated/run/version.h")
[ -n "$version_text" ] || fail "no version in $build_dir/generated/run/version.h"
short=${version_text#v}
major_minor=${short%%[A-Za-z]*}
stage=$(tr '[:upper:]' '[:lower:]' <<<"${short#"$major_minor"}")
[[ "$folder" =~ ^tornquil-${major_minor//./\.}\.[0-9]+-${stage}-win64$ ]] ||
  fail "zip name $folder.zip does not carry $version_text"

# Every file, and nothing else, under the one folder: the texts for users,
# not the developers' README.md.
expected=$(
  for path in Tornquil.exe README.txt LICENSE CHANGELOG.md docs/USER-GUIDE.txt; do
    echo "$folder/$path"
  done
  for sample in "$repo"/examples/export/*; do
    echo "$folder/examples/export/$(basename "$sample")"
  done
)
listing=$(unzip -Z1 "$zip" | grep -v '/$')
echo "== $zip"
echo "$listing"
if [ "$(sort <<<"$listing")" != "$(sort <<<"$expected")" ]; then
  diff <(sort <<<"$expected") <(sort <<<"$listing") >&2 || true
  fail "the zip does not hold exactly the files above (< missing, > extra)"
fi
# The two texts open well in Notepad: every line ends in CR LF. The README is
# the users' (it shows how to run Tornquil.exe, and names no file of the
# repository that the zip does not hold).
for text in README.txt docs/USER-GUIDE.txt; do
  lines=$(unzip -p "$zip" "$folder/$text" | tr -cd '\n' | wc -c)
  crlf_lines=$(unzip -p "$zip" "$folder/$text" | grep -c $'\r$' || true)
  [ "$lines" -gt 0 ] && [ "$lines" -eq "$crlf_lines" ] ||
    fail "$text: $crlf_lines of its $lines lines end in CR LF"
done
readme=$(unzip -p "$zip" "$folder/README.txt")
grep -q 'Tornquil.exe ' <<<"$readme" || fail "README.txt shows no command"
! grep -q 'scripts/\|CONTRIBUTING\|USER-GUIDE.md' <<<"$readme" ||
  fail "README.txt points to files that are not in the zip"
echo "zip ok: $zip"
