#!/usr/bin/env bash
# Builds Tornquil (release) into build/. Usage: scripts/build.sh [extra cmake args]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh g++ cmake ninja-build libgtest-dev libbenchmark-dev
cmake --preset release "$@" >/dev/null
cmake --build build -j"$(nproc)"
