#!/usr/bin/env bash
# Builds the release packages into build-package/packages/ and checks what they
# hold: the Linux tarball and the .deb must carry the program, its manual page
# and the licence, under the version that the banner prints.
# Usage: scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh g++ cmake ninja-build dpkg-dev file

build=build-package
rm -rf "$build/packages"
cmake --preset package >/dev/null
cmake --build "$build" -j2 >/dev/null
(cd "$build" && cpack >/dev/null)

fail() {
  echo "package check failed: $*" >&2
  exit 1
}

# The version as the banner prints it ("v0.7Beta1") and as packages carry it.
version_text=$(sed -n 's/^#define TORNQUIL_VERSION_TEXT "\(.*\)"$/\1/p' "$build/generated/run/version.h")
[ -n "$version_text" ] || fail "no version in $build/generated/run/version.h"
banner=$("$build/tornquil" | tr -d '\r' | sed -n 2p || true)
[ "$banner" = "Talvoren Tornquil $version_text" ] || fail "banner is '$banner'"

shopt -s nullglob
tarballs=("$build"/packages/tornquil-*-Linux-*.tar.gz)
debs=("$build"/packages/tornquil_*.deb)
[ ${#tarballs[@]} -eq 1 ] || fail "expected one tarball, found ${#tarballs[@]}"
[ ${#debs[@]} -eq 1 ] || fail "expected one .deb, found ${#debs[@]}"
tarball=${tarballs[0]}
deb=${debs[0]}

# Lists the archive, then checks each required path is in the list.
require() {
  local listing=$1
  shift
  for path in "$@"; do
    grep -qE "(^|[ /])${path//./\\.}\$" <<<"$listing" || fail "$path missing"
  done
}

echo "== $tarball"
tar_listing=$(tar -tzf "$tarball")
echo "$tar_listing"
require "$tar_listing" bin/tornquil share/man/man1/tornquil.1.gz \
  share/doc/tornquil/LICENSE share/doc/tornquil/README.md

echo "== $deb"
deb_listing=$(dpkg-deb -c "$deb")
echo "$deb_listing"
require "$deb_listing" ./usr/bin/tornquil ./usr/share/man/man1/tornquil.1.gz \
  ./usr/share/doc/tornquil/LICENSE ./usr/share/doc/tornquil/README.md
dpkg-deb -f "$deb" Package Version Architecture Maintainer Depends Section
# Package versions carry the banner's: "v0.7Beta1" gives 0.7.N-beta1 for the
# tarball and 0.7.N~beta1-1 for the .deb.
short=${version_text#v}
major_minor=${short%%[A-Za-z]*}
stage=$(tr '[:upper:]' '[:lower:]' <<<"${short#"$major_minor"}")
[[ "$(basename "$tarball")" =~ ^tornquil-${major_minor//./\.}\.[0-9]+-${stage}-Linux- ]] ||
  fail "tarball name $(basename "$tarball") does not carry $version_text"
deb_version=$(dpkg-deb -f "$deb" Version)
[[ "$deb_version" =~ ^${major_minor//./\.}\.[0-9]+~${stage}-1$ ]] ||
  fail ".deb version $deb_version does not carry $version_text"
depends=$(dpkg-deb -f "$deb" Depends)
if grep -q 'libstdc++' <<<"$depends"; then fail "the .deb depends on libstdc++: $depends"; fi

# The packaged program runs and knows its version.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/deb"
packaged_banner=$("$work/deb/usr/bin/tornquil" | tr -d '\r' | sed -n 2p || true)
[ "$packaged_banner" = "Talvoren Tornquil $version_text" ] || fail "the packaged program prints '$packaged_banner'"
gzip -dc "$work/deb/usr/share/man/man1/tornquil.1.gz" | grep -q "^\.TH TORNQUIL 1 .*$version_text" ||
  fail "the manual page carries no version"
# cmake --install puts the same files under any prefix.
cmake --install "$build" --prefix "$work/prefix" >/dev/null
for path in bin/tornquil share/man/man1/tornquil.1.gz share/doc/tornquil/LICENSE; do
  [ -f "$work/prefix/$path" ] || fail "cmake --install left out $path"
done
echo "packages ok: $(basename "$tarball") $(basename "$deb")"
