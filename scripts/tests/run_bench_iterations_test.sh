#!/usr/bin/env bash
# scripts/run-bench's smoke form (BENCH_MIN_ITERS=2) on a stand-in program: a benchmark that waits on
# another thread makes its second iteration, and one whose second iteration fails fails the run.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/b/bin"
c++ -std=c++17 -O1 "$here/bench_iterations_probe.cpp" -o "$scratch/b/bin/bench_probe" -lbenchmark -lpthread \
  || { echo "FAILED: the stand-in program does not build"; exit 1; }
failures=0
smoke() {   # smoke <probe>: run-bench's status, its output in $scratch/out
  BENCH_PROBE=$1 BENCH_MIN_TIME=0.001 BENCH_MIN_ITERS=2 BENCH_TIMEOUT=60 \
    "$here/../run-bench" "$scratch/b" > "$scratch/out" 2>&1
}
fail() { echo "FAILED: $*"; echo "--- its output"; cat "$scratch/out"; failures=$((failures + 1)); }

smoke waits || fail "a benchmark waiting on a worker thread did not pass with two iterations"
smoke second-fails && fail "a benchmark failing in its second iteration passed"
grep -q "BM_FailsInItsSecondIteration: error: second iteration" "$scratch/out" \
  || fail "the second iteration's error is not named"
[ $failures -eq 0 ] && echo "run-bench: two iterations of every benchmark"
exit $((failures > 0))
