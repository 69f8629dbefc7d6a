#!/usr/bin/env bash
# Converts the bundled sample export: examples/export/ -> out/ (combined CSV
# and WSWin import file), then lists what was written.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -x build/tornquil ] || scripts/build.sh
rm -rf out
build/tornquil examples/export/ out/ -wswin "$@"
echo
ls -l out/
