#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer)
# into build-fuzz/, seeds their corpora from the project's fixtures, replays the
# inputs kept under fuzz/regressions/, and runs every target for a bounded time.
# Exits non-zero when any target finds a fault; the input that found it is kept
# in build-fuzz/artifacts/<target>/. The summary gives each target's
# executions and its inputs a second over the timed run.
# Usage: scripts/fuzz.sh [seconds-per-target] [least-executions-per-target]
#                        [least-executions-of-the-whole-run-target]
#   (defaults 60, 0 and the second number). A target that has run fewer inputs
#   than its least number when its time is up runs on, from the corpus it has
#   grown, until it has: the whole-run target is slow, and some of its faults
#   lie deeper than a minute's worth of inputs. It runs on a file system in
#   memory and gets a number of its own, so that raising it costs the other
#   targets nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
least_runs="${2:-0}"
least_whole_runs="${3:-$least_runs}"

scripts/install-deps.sh clang-14 libclang-rt-14-dev cmake ninja-build python3
cmake --preset fuzzers -DTORNQUIL_WERROR=ON >/dev/null
cmake --build build-fuzz -j"$(nproc)"
python3 scripts/make-fuzz-corpus.py build-fuzz/tools/tornquil_make_export build-fuzz/corpus

# The same list that fuzz/CMakeLists.txt builds (comments left out).
mapfile -t targets < <(grep -E '^[a-z0-9_]+$' fuzz/targets.txt)
failed=0
summary=""
for target in "${targets[@]}"; do
  mkdir -p "build-fuzz/artifacts/$target" build-fuzz/logs
  log="build-fuzz/logs/$target.log"
  status=ok
  corpora=("build-fuzz/corpus/$target")
  # Inputs that once found a fault: each must pass again, and they seed the
  # run. The whole-run target replays each on the real disk too.
  if [ -d "fuzz/regressions/$target" ]; then
    corpora+=("fuzz/regressions/$target")
    TORNQUIL_FUZZ_ALL_ON_DISK=1 build-fuzz/fuzz/"$target" fuzz/regressions/"$target"/* \
      >"$log" 2>&1 || status=FAILED
  fi
  # The line reader stretches its input past the reader's buffer itself and
  # the whole run makes files of it, so neither needs long inputs.
  options=(-max_len=16384 -timeout=30 -rss_limit_mb=2048 -print_final_stats=1
           -artifact_prefix="build-fuzz/artifacts/$target/")
  runs=0
  rate=""
  if [ "$status" = ok ]; then
    build-fuzz/fuzz/"$target" "${corpora[@]}" -max_total_time="$seconds" "${options[@]}" \
      >>"$log" 2>&1 || status=FAILED
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    # Inputs a second over the timed run: a target that slows down reaches
    # fewer inputs in CI's time, which its count alone does not show.
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  fi
  least="$least_runs"
  if [ "$target" = run_fuzzer ]; then least="$least_whole_runs"; fi
  if [ "$status" = ok ] && [ "${runs:-0}" -lt "$least" ]; then
    build-fuzz/fuzz/"$target" "${corpora[@]}" -runs=$((least - runs)) "${options[@]}" \
      >>"$log" 2>&1 || status=FAILED
    runs=$((runs + $(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)))
  fi
  if [ "$status" != ok ]; then
    failed=1
    echo "---- $target failed; end of its log ($log):"
    tail -40 "$log"
  fi
  summary+=$(printf '%-22s %12s executions %9s inputs a second  %s' \
    "$target" "${runs:-?}" "${rate:-?}" "$status")$'\n'
done
echo
printf '%s' "$summary"
exit "$failed"
