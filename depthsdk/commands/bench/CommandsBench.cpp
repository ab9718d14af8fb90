// The per-frame paths: an event thrown to raw and whole-event listeners, and a command sent
// and waited for through a typed handle.
#include <benchmark/benchmark.h>

#include "ulvo_commands_testing/InProcessCommandManager.h"
#include "ulvo_commands_testing/TestEventManager.h"
#include "mv/CommandHandle.h"
#include "mv/EventManager.h"

namespace {

using namespace MV;

struct Sink {
    void onRaw(const String&, unsigned int id) { last = id; }
    void onEvent(const DataFrameEvent& event) { last = event.getFrameId(); }
    unsigned int last = 0;
};

void BM_ThrowToRawListener(benchmark::State& state) {
    test::TestEventManager manager;
    manager.declare("DEVICE.DataFrame", 72);
    Sink sink;
    (void)manager.registerEventListener("DEVICE.DataFrame",
                                        Function<void(const String&, unsigned int)>(&sink, &Sink::onRaw));
    EventThrower<DataFrameEvent> thrower = manager.getEventThrower<DataFrameEvent>("DEVICE.DataFrame");
    unsigned int frame = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(thrower(++frame).succeeded());
    }
    benchmark::DoNotOptimize(sink.last);
}
BENCHMARK(BM_ThrowToRawListener);

void BM_ThrowToWholeEventListener(benchmark::State& state) {
    test::TestEventManager manager;
    manager.declare("DEVICE.DataFrame", 72);
    Sink sink;
    (void)manager.registerEventListener("DEVICE.DataFrame", &sink, &Sink::onEvent);
    EventThrower<DataFrameEvent> thrower = manager.getEventThrower<DataFrameEvent>("DEVICE.DataFrame");
    unsigned int frame = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(thrower(++frame).succeeded());
    }
    benchmark::DoNotOptimize(sink.last);
}
BENCHMARK(BM_ThrowToWholeEventListener);

Return<void> setMode(const Enum&) {
    return Return<void>();
}

void BM_CommandSendAndWait(benchmark::State& state) {
    test::InProcessCommandManager manager;
    manager.add<Return<void>(const Enum&)>("DEVICE.setMode", Function<Return<void>(const Enum&)>(&setMode));
    CommandHandle<Return<void>(const Enum&)> handle(&manager, "DEVICE.setMode");
    const Enum mode(2);
    for (auto _ : state) {
        benchmark::DoNotOptimize(handle.call(mode, 0, 0).succeeded());
    }
}
BENCHMARK(BM_CommandSendAndWait);

}  // namespace

BENCHMARK_MAIN();
