#!/usr/bin/env bash
# Cross-builds Tornquil.exe and the Windows test binary with mingw-w64 into
# build-windows/. Installs the Debian packages it needs when they are missing,
# so a fresh machine (or CI) needs nothing but this script.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${TORNQUIL_WINDOWS_BUILD_DIR:-$repo/build-windows}"
jobs="${TORNQUIL_JOBS:-2}"

# The compiler and the tools to run its output; googletest is built from
# source with the cross compiler, so its source package is needed too.
packages=(g++-mingw-w64-x86-64 wine wine64 googletest cmake ninja-build)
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
cmake -S "$repo" -B "$build_dir" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release
cmake --build "$build_dir" -j"$jobs"
echo "Windows build took $((SECONDS - started)) s: $build_dir/Tornquil.exe"
