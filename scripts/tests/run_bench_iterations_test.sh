#!/usr/bin/env bash
# scripts/run-bench on a stand-in program. Its smoke form (BENCH_MIN_ITERS=2): a benchmark that waits
# on another thread makes its second iteration, and one whose second iteration fails fails the run.
# Its ratios: our time over the anchor's, from the medians of a pinned figure run of the marked rows
# alone, whose command line is printed; without repetitions, a ratio says it is no figure.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/b/bin"
c++ -std=c++17 -O1 "$here/bench_iterations_probe.cpp" -o "$scratch/b/bin/bench_probe" -lbenchmark -lpthread \
  || { echo "FAILED: the stand-in program does not build"; exit 1; }
failures=0
smoke() {   # smoke <probe> [repetitions]: run-bench's status, its output in $scratch/out
  BENCH_PROBE=$1 BENCH_REPETITIONS=${2:-1} BENCH_MIN_TIME=0.001 BENCH_MIN_ITERS=2 BENCH_TIMEOUT=60 \
    "$here/../run-bench" "$scratch/b" > "$scratch/out" 2>&1
}
fail() { echo "FAILED: $*"; echo "--- its output"; cat "$scratch/out"; failures=$((failures + 1)); }

smoke waits || fail "a benchmark waiting on a worker thread did not pass with two iterations"
smoke second-fails && fail "a benchmark failing in its second iteration passed"
grep -q "BM_FailsInItsSecondIteration: error: second iteration" "$scratch/out" \
  || fail "the second iteration's error is not named"

smoke pair 3 || fail "a program with a marked pair failed"
grep -qF "bench_probe/BM_Ours/manual_time: 2.00x the time of BM_Anchor/manual_time (median of 3 runs)" "$scratch/out" \
  || fail "the ratio is not our time over the anchor's, from the medians of three runs"
figure=$(grep "^bench_probe, figure run: taskset -c [0-9,]* " "$scratch/out")
grep -qF "'--benchmark_filter=^(BM_Anchor/manual_time|BM_Ours/manual_time)\$' " <<< "$figure" \
  && grep -qF "'--benchmark_repetitions=3'" <<< "$figure" \
  || fail "the figure run's command line (pinned, the marked rows alone) is not printed"
grep -q "BM_WaitsOnAWorker_median" "$scratch/out" && fail "the figure run took a row that is not marked"
smoke pair 1 || fail "a program with a marked pair failed without repetitions"
grep -qF "bench_probe/BM_Ours/manual_time: 2.00x the time of BM_Anchor/manual_time (one run: not a figure)" "$scratch/out" \
  || fail "a single run's ratio does not say that it is no figure"
[ $failures -eq 0 ] && echo "run-bench: two iterations of every benchmark; ratios from pinned repeated runs"
exit $((failures > 0))
