#!/usr/bin/env bash
# Converts the bundled sample export: examples/export/ -> out/ (combined CSV
# and WSWin import file), then lists what was written. Builds the program
# alone, not the tests: scripts/test.sh builds those later.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh tornquil
rm -rf out
build/tornquil examples/export/ out/ -wswin "$@"
echo
ls -l out/
