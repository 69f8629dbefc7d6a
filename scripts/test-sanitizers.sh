#!/usr/bin/env bash
# Builds Tornquil, its tools and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan/ and runs the whole test suite.
# Any sanitizer report ends the test that caused it, so the run fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh g++ cmake ninja-build libgtest-dev
# The flags are the preset's (CMakePresets.json).
cmake --preset sanitizers -DTORNQUIL_WERROR=ON >/dev/null
cmake --build build-asan -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -j"$(nproc)")
