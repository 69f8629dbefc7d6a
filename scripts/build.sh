#!/usr/bin/env bash
# Builds Tornquil (release) into build/: the given targets, or everything.
# Usage: scripts/build.sh [target...]   (scripts/build.sh tornquil: the program alone)
#
# Every script configures build/ with these same options, so one never
# recompiles what another has built: the quick start's program build is the
# first part of the test build that follows it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh g++ cmake ninja-build libgtest-dev libbenchmark-dev
cmake --preset release -DTORNQUIL_BUILD_BENCHMARKS=ON -DTORNQUIL_WERROR=ON >/dev/null
if [ $# -gt 0 ]; then
  cmake --build build -j"$(nproc)" --target "$@"
else
  cmake --build build -j"$(nproc)"
fi
