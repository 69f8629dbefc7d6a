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
# lists the release zip; pandoc writes the zip's texts.
"$repo/scripts/install-deps.sh" g++-mingw-w64-x86-64 wine wine64 googletest cmake ninja-build \
  unzip pandoc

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
  for path in Tornquil.exe README.txt LICENSE.txt CHANGELOG.txt docs/USER-GUIDE.txt; do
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
# The texts open well in any Notepad: UTF-8 with a byte-order mark, every
# line ending in CR LF. Outside the verbatim blocks (commands, console lines:
# the lines that stand in a fenced block of their Markdown source) no line is
# over 78 characters, and no Markdown is left (** for bold, code fences,
# links within the document, table rules).
check_text() {
  local text=$1 source=$2
  unzip -p "$zip" "$folder/$text" >"$build_dir/packages/check.txt"
  perl -CS -e '
    use strict; use warnings;
    my ($text, $source, $name) = @ARGV;
    open my $markdown, "<:encoding(UTF-8)", $source or die "$source: $!";
    my (%verbatim, $fenced);
    while (my $line = <$markdown>) {
      $line =~ s/\r?\n\z//;
      if ($line =~ /^\s*```/) { $fenced = !$fenced; next }
      (my $bare = $line) =~ s/^\s+//;
      $verbatim{$bare} = 1 if $fenced && $bare ne "";
    }
    open my $file, "<:raw", $text or die "$text: $!";
    my $bytes = do { local $/; <$file> };
    my @problems;
    push @problems, "no UTF-8 byte-order mark" unless $bytes =~ s/\A\xEF\xBB\xBF//;
    push @problems, "a line end that is no CR LF"
      if $bytes =~ /(?<!\r)\n/ || $bytes =~ /\r(?!\n)/ || $bytes !~ /\r\n\z/;
    utf8::decode($bytes) or push @problems, "bytes that are no UTF-8";
    my $number = 0;
    for my $line (split /\r\n/, $bytes) {
      $number++;
      (my $bare = $line) =~ s/^\s+//;
      next if $verbatim{$bare};
      push @problems, "line $number has " . length($line) . " characters" if length($line) > 78;
      push @problems, "line $number holds Markdown: $line"
        if $line =~ /\*\*|```|\]\(#|\|---/;
    }
    print "$name: $_\n" for @problems;
    exit(@problems ? 1 : 0);
  ' "$build_dir/packages/check.txt" "$source" "$text" >&2 || fail "$text is no plain text for Notepad"
  rm -f "$build_dir/packages/check.txt"
}
check_text README.txt "$repo/README.md"
check_text docs/USER-GUIDE.txt "$repo/docs/USER-GUIDE.md"
check_text CHANGELOG.txt "$repo/CHANGELOG.md"
check_text LICENSE.txt "$repo/LICENSE"
readme=$(unzip -p "$zip" "$folder/README.txt")
grep -q 'Tornquil.exe ' <<<"$readme" || fail "README.txt shows no command"
! grep -q 'scripts/\|CONTRIBUTING\|USER-GUIDE.md' <<<"$readme" ||
  fail "README.txt points to files that are not in the zip"
echo "zip ok: $zip"
