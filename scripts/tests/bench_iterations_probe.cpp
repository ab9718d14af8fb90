// A stand-in benchmark program for run_bench_iterations_test.sh; BENCH_PROBE selects its benchmarks.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

void WaitOnAWorker() {
    std::thread worker([] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); });
    worker.join();
}

// The work runs on another thread: little processor time, much real time.
void BM_WaitsOnAWorker(benchmark::State& state) {
    for (auto _ : state) WaitOnAWorker();
}

// Its state carries from one iteration to the next, and the second one fails.
void BM_FailsInItsSecondIteration(benchmark::State& state) {
    static int iterations = 0;
    for (auto _ : state) {
        if (++iterations == 2) {
            state.SkipWithError("second iteration");
            break;
        }
        WaitOnAWorker();
    }
}

// A measured row and its anchor with fixed times: ours takes twice the anchor's.
void BM_Anchor(benchmark::State& state) {
    state.SetLabel("anchor=probe");
    for (auto _ : state) state.SetIterationTime(0.001);
}

void BM_Ours(benchmark::State& state) {
    state.SetLabel("measured=probe");
    for (auto _ : state) state.SetIterationTime(0.002);
}

}  // namespace

int main(int argc, char** argv) {
    const char* probe = std::getenv("BENCH_PROBE");
    if (probe != nullptr && std::string(probe) == "second-fails") {
        benchmark::RegisterBenchmark("BM_FailsInItsSecondIteration", BM_FailsInItsSecondIteration);
    } else if (probe != nullptr && std::string(probe) == "pair") {
        benchmark::RegisterBenchmark("BM_Anchor", BM_Anchor)->UseManualTime();
        benchmark::RegisterBenchmark("BM_Ours", BM_Ours)->UseManualTime();
        benchmark::RegisterBenchmark("BM_WaitsOnAWorker", BM_WaitsOnAWorker);
    } else {
        benchmark::RegisterBenchmark("BM_WaitsOnAWorker", BM_WaitsOnAWorker);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
