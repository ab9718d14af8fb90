// Per-value costs of the type system on the network's receive path: rebuilding a descriptor
// from its id, wrapping a decoded value, and cloning and releasing managed content.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "mv/RawData.h"
#include "mv/String.h"
#include "mv/TypeInfo.h"

namespace {

constexpr std::array<uint32_t, 8> kIds = {1000050, 1000190, 2000070, 2000145, 3000002, 4000801, 1000257, 9};

void CreateFromId(benchmark::State& state) {
    size_t i = 0;
    for (auto _ : state) {
        MV::TypeInfo t = MV::TypeInfo::createFromID(kIds[i++ & 7]);
        benchmark::DoNotOptimize(t.typeID());
    }
}
BENCHMARK(CreateFromId);

void WrapManagedInt(benchmark::State& state) {
    for (auto _ : state) {
        MV::RawData r(new int(42), true);
        benchmark::DoNotOptimize(r.getData());
    }
}
BENCHMARK(WrapManagedInt);

void CloneString(benchmark::State& state) {
    MV::String text("a short parameter name");
    const MV::RawData source(&text, false);
    for (auto _ : state) {
        MV::RawData copy = source.clone();
        benchmark::DoNotOptimize(copy.getData());
    }
}
BENCHMARK(CloneString);

}  // namespace

BENCHMARK_MAIN();
