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
#   targets nothing. It alone runs one worker a core (TORNQUIL_FUZZ_WORKERS
#   sets how many), all growing one corpus: its inputs cost milliseconds
#   each, where the others' cost microseconds.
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

# Runs $target on its corpora with the given options in $workers processes
# at once, each with a log of its own, then appends those to $log. Adds the
# inputs they ran to `runs` and sets `phase_rate` to their inputs a second
# together. Fails when any of them found a fault, and then stops the others.
fuzz_workers() {
  local pids=() worker result=0 executed rate
  for ((worker = 0; worker < workers; worker++)); do
    build-fuzz/fuzz/"$target" "${corpora[@]}" "$@" "${options[@]}" >"$log.$worker" 2>&1 &
    pids+=("$!")
  done
  for ((worker = 0; worker < workers; worker++)); do
    if ! wait -n; then
      result=1
      kill "${pids[@]}" 2>/dev/null || true
    fi
  done
  phase_rate=0
  for ((worker = 0; worker < workers; worker++)); do
    executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log.$worker" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log.$worker" | tail -1)
    runs=$((runs + ${executed:-0}))
    phase_rate=$((phase_rate + ${rate:-0}))
    cat "$log.$worker" >>"$log"
    rm "$log.$worker"
  done
  return "$result"
}

for target in "${targets[@]}"; do
  mkdir -p "build-fuzz/artifacts/$target" build-fuzz/logs
  log="build-fuzz/logs/$target.log"
  : >"$log"
  status=ok
  corpora=("build-fuzz/corpus/$target")
  # Inputs that once found a fault: each must pass again, and they seed the
  # run. The whole-run target replays each on the real disk too.
  if [ -d "fuzz/regressions/$target" ]; then
    corpora+=("fuzz/regressions/$target")
    TORNQUIL_FUZZ_ALL_ON_DISK=1 build-fuzz/fuzz/"$target" fuzz/regressions/"$target"/* \
      >>"$log" 2>&1 || status=FAILED
  fi
  # The line reader stretches its input past the reader's buffer itself and
  # the whole run makes files of it, so neither needs long inputs.
  options=(-max_len=16384 -timeout=30 -rss_limit_mb=2048 -print_final_stats=1
           -artifact_prefix="build-fuzz/artifacts/$target/")
  least="$least_runs"
  workers=1
  if [ "$target" = run_fuzzer ]; then
    least="$least_whole_runs"
    workers="${TORNQUIL_FUZZ_WORKERS:-$(nproc)}"
  fi
  runs=0
  rate="?"
  if [ "$status" = ok ]; then
    fuzz_workers -max_total_time="$seconds" || status=FAILED
    # Inputs a second over the timed run, of all workers: a target that
    # slows down reaches fewer inputs in CI's time, which its count alone
    # does not show.
    rate="$phase_rate"
  fi
  if [ "$status" = ok ] && [ "$runs" -lt "$least" ]; then
    fuzz_workers -runs=$(((least - runs + workers - 1) / workers)) || status=FAILED
  fi
  if [ "$status" != ok ]; then
    failed=1
    echo "---- $target failed; end of its log ($log):"
    tail -40 "$log"
  fi
  summary+=$(printf '%-22s %12s executions %9s inputs a second  %s' \
    "$target" "$runs" "$rate" "$status")$'\n'
done
echo
printf '%s' "$summary"
exit "$failed"
