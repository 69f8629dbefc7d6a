#!/usr/bin/env bash
# Rewrites the golden files of the bundled sample (tests/golden/) from what
# the current build writes. Read `git diff tests/golden` before committing:
# every change there is a change of the bytes users get.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
TORNQUIL_UPDATE_GOLDEN=1 build/tests/tornquil_tests --gtest_filter='Sample/GoldenSample.*'
git status --short tests/golden
