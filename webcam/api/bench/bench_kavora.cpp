// Wake-up latency of a frame waiter against a bare condition-variable hand-off, and the
// metadata handler's cost per skeleton record.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "CKavoraGenerator.h"
#include "CMetadataEncoder.h"
#include "KavoraTestSupport.h"

using namespace kavora_test;

namespace {

using Clock = std::chrono::steady_clock;

// Both wake-up benchmarks time one hand-off: from the moment the deliverer signals to the
// moment the waiting thread runs again (manual time). A signal that comes before the waiter
// has started waiting is not counted; the deliverer then signals again.
struct WakeUps {
    std::mutex lock;
    std::condition_variable changed;
    uint64_t count = 0;
    Clock::time_point at;

    void Woke() {
        const auto now = Clock::now();
        std::lock_guard l(lock);
        at = now;
        ++count;
        changed.notify_all();
    }
    // Signals through `signal` until the waiter wakes; the latency of the signal that woke it.
    template <typename Signal>
    double Measure(Signal&& signal) {
        std::unique_lock l(lock);
        const uint64_t before = count;
        Clock::time_point earlier{};
        for (;;) {
            l.unlock();
            const auto sent = Clock::now();
            signal();
            l.lock();
            if (changed.wait_for(l, std::chrono::milliseconds(2), [&] { return count != before; })) {
                // A waiter that blocked just in time for the previous signal may wake for it late.
                return std::chrono::duration<double>(at - (at < sent ? earlier : sent)).count();
            }
            earlier = sent;
        }
    }
};

void BM_BareConditionVariableHandOff(benchmark::State& state) {
    std::mutex lock;
    std::condition_variable frameReady;
    uint64_t frames = 0;
    std::atomic<bool> stop{false};
    WakeUps wakeUps;
    // As a frame waiter, each wait counts only signals made after it began: one that came while
    // the waiter was still reporting its last wake-up is lost, and the deliverer signals again.
    std::thread waiter([&] {
        std::unique_lock l(lock);
        while (!stop) {
            const uint64_t seen = frames;
            if (frameReady.wait_for(l, std::chrono::milliseconds(100), [&] { return frames != seen || stop; }) &&
                !stop) {
                l.unlock();
                wakeUps.Woke();
                l.lock();
            }
        }
    });
    for (auto _ : state) {
        state.SetIterationTime(wakeUps.Measure([&] {
            {
                std::lock_guard l(lock);
                ++frames;
            }
            frameReady.notify_all();
        }));
    }
    stop = true;
    frameReady.notify_all();
    waiter.join();
}
BENCHMARK(BM_BareConditionVariableHandOff)->UseManualTime();

void BM_WaitForAndLockAnyFrameWakeUp(benchmark::State& state) {
    CKavoraGenerator generator(std::make_unique<ScriptedMediator>());
    const _SImageDescriptor d{640, 480, 1920, 24, 0, 0, 921600};
    generator.Initialize(&d, 3, nullptr);
    generator.StartStreams(3);
    std::atomic<bool> stop{false};
    WakeUps wakeUps;
    std::thread waiter([&] {
        while (!stop) {
            CFrame frame;
            unsigned long answered = 0;
            if (generator.WaitForAndLockAnyFrame(2, 100, &answered, &frame) == KV_OK) wakeUps.Woke();
        }
    });
    uint32_t id = 0;
    auto frame = Part<_SSkeletonFrame>(0);
    for (auto _ : state) {
        state.SetIterationTime(wakeUps.Measure([&] {
            frame->frameId = ++id;
            generator.HandleFrame(frame);
        }));
    }
    stop = true;
    waiter.join();
    generator.StopStreams(3);
    generator.Shutdown();
}
BENCHMARK(BM_WaitForAndLockAnyFrameWakeUp)->UseManualTime();

// The whole delivery of one skeleton record with nobody waiting: history entry (the history stays
// at its cap, as the started raw-image stream never delivers), current frame and its event, match check.
void BM_SkeletonDeliveryPath(benchmark::State& state) {
    CKavoraGenerator generator(std::make_unique<ScriptedMediator>());
    const _SImageDescriptor d{640, 480, 1920, 24, 0, 0, 921600};
    generator.Initialize(&d, 3, nullptr);
    generator.StartStreams(3);
    uint32_t id = 0;
    for (auto _ : state) {
        auto frame = Part<_SSkeletonFrame>(++id);
        benchmark::DoNotOptimize(generator.HandleFrame(std::move(frame)));
    }
    state.SetItemsProcessed(state.iterations());
    generator.StopStreams(3);
    generator.Shutdown();
}
BENCHMARK(BM_SkeletonDeliveryPath);

void BM_MetadataHandlerPerSkeletonRecord(benchmark::State& state) {
    ScriptedMediator mediator;
    mediator.started = 6;
    mediator.warnings = {10, 20, 24};
    struct Sink : IFrameHandler<_SRawImageFrame>, IFrameHandler<_SSkeletonFrame>, IFrameHandler<_SWarningsFrame>,
                  IFrameHandler<_SGesturesFrame> {
        _EKvStatus HandleFrame(RawImageFramePtr) override { return KV_OK; }
        _EKvStatus HandleFrame(SkeletonFramePtr) override { return KV_OK; }
        _EKvStatus HandleFrame(WarningsFramePtr) override { return KV_OK; }
        _EKvStatus HandleFrame(GesturesFramePtr) override { return KV_OK; }
    } sink;
    CMetadataHandler handler;
    handler.SetOldApiMediator(&mediator);
    handler.SetFrameReceivers(&sink, &sink, &sink, &sink);
    std::vector<uint32_t> words{1, 1920, VYR3D_SKELETON_JOINT_COUNT};
    words.resize(3 + 7 * VYR3D_SKELETON_JOINT_COUNT, 100);
    CMetadataEncoder encoder;
    encoder.Reset();
    encoder.AddElement(VYR3D_MD_SKELETON, static_cast<int32_t>(words.size()), words.data());
    const uint32_t steady = 3;
    encoder.AddElement(VYR3D_MD_STATE, 1, &steady);
    std::vector<uint8_t> record(4096);
    encoder.CopyTo(record.data());
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            CMetadataHandler::OnMetadataReceived(record.data(), 4096, nullptr, nullptr, &handler));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MetadataHandlerPerSkeletonRecord);

}  // namespace

BENCHMARK_MAIN();
