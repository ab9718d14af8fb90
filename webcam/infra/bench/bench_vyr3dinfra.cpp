// Costs on the engine's per-frame paths: typed configuration reads and profiler sections.
#include <benchmark/benchmark.h>

#include "infra/CConfig.h"
#include "infra/TimeMeas.h"

namespace {

void BM_ConfigGetInteger(benchmark::State& state) {
    CConfig& config = CConfig::GetInstance();
    for (auto _ : state) benchmark::DoNotOptimize(config.GetInteger(L"/Skeleton/Warnings/TooCloseHysteresisMargin"));
}
BENCHMARK(BM_ConfigGetInteger);

void BM_ConfigGetFloat(benchmark::State& state) {
    CConfig& config = CConfig::GetInstance();
    for (auto _ : state) benchmark::DoNotOptimize(config.GetFloat(L"/Skeleton/Warnings/BacklightingWhiteMassThresh"));
}
BENCHMARK(BM_ConfigGetFloat);

// One section among `range` timers: the search is linear in the timers in use.
void BM_TimeMeasTicToc(benchmark::State& state) {
    TimeMeasInit(true, L"/dev/null", TIME_MEAS_FILE_APPEND);
    const int timers = static_cast<int>(state.range(0));
    for (int i = 0; i < timers; ++i) TimeMeasTic(("Stage" + std::to_string(i)).c_str(), 1);
    const std::string last = "Stage" + std::to_string(timers - 1);
    int frame = 1;
    for (auto _ : state) {
        TimeMeasTic(last.c_str(), frame);
        TimeMeasToc(last.c_str(), frame);
        frame = frame % 200 + 1;
    }
    TimeMeasClose();
}
BENCHMARK(BM_TimeMeasTicToc)->Arg(1)->Arg(20)->Arg(150);

}  // namespace

BENCHMARK_MAIN();
