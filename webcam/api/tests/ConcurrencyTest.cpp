// Two delivery threads (raw images; skeleton and warnings) while waiters, lockers and
// unlockers run. Meant to run under ThreadSanitizer as well.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "CFramePointersTracker.h"
#include "CKavoraGenerator.h"
#include "KavoraTestSupport.h"

using namespace kavora_test;

// Two callers check that matched frames carry one id, while two others lock and unlock current
// frames through the tracker. All four run against both delivery threads until the flag drops.
TEST(Concurrency, DeliveriesWithWaitersLockersAndUnlockers) {
    auto scripted = std::make_unique<ScriptedMediator>();
    CKavoraGenerator generator(std::move(scripted));
    CFramePointersTracker tracker;
    const _SImageDescriptor d{640, 480, 1920, 24, 0, 0, 921600};
    ASSERT_EQ(generator.Initialize(&d, 7, nullptr), KV_OK);
    ASSERT_EQ(generator.StartStreams(7), KV_OK);

    constexpr uint32_t kFrames = 400;
    std::atomic<bool> delivering{true};
    std::atomic<int> matched{0}, locked{0};
    std::thread images([&] {
        for (uint32_t id = 1; id <= kFrames; ++id) generator.HandleFrame(Part<_SRawImageFrame>(id));
    });
    std::thread worker([&] {
        for (uint32_t id = 1; id <= kFrames; ++id) {
            generator.HandleFrame(Part<_SSkeletonFrame>(id));
            generator.HandleFrame(Part<_SWarningsFrame>(id));
        }
    });
    std::vector<std::thread> callers;
    for (int c = 0; c < 2; ++c) {
        callers.emplace_back([&] {
            while (delivering) {
                CFrame frame;
                // Any other status just means another round: with a 5 ms limit, time-outs are
                // expected here and are not failures.
                if (generator.WaitForAndLockAllFrames(7, 5, &frame) == KV_OK) {
                    uint32_t id = 0;
                    EXPECT_EQ(frame.GetFrameId(&id), KV_OK);
                    EXPECT_EQ(frame.GetSkeletonFrame()->frameId, id);
                    EXPECT_EQ(frame.GetWarningsFrame()->frameId, id);
                    ++matched;
                }
            }
        });
        callers.emplace_back([&] {
            while (delivering) {
                CFrame frame;
                unsigned long answered = 0;
                generator.WaitForAndLockAnyFrame(6, 5, &answered, &frame);
                // Fails until the requested streams have a frame to give, hence the retry. No ids
                // are compared on this path.
                if (generator.GetCurrentFrame(7, &frame) != KV_OK) continue;
                void* pointers[3];
                uint32_t mask = 0;
                // The tracker must take its references before the Reset below, since the streams
                // may replace these records at any moment and leave the tracker as their last
                // owner.
                ASSERT_EQ(tracker.AddReference(&frame), KV_OK);
                ASSERT_EQ(frame.ToRawPointers(&mask, pointers), KV_OK);
                frame.Reset();
                // The records stay readable while locked, whatever the streams do.
                EXPECT_EQ(static_cast<_SSkeletonFrame*>(pointers[1])->streamType, 2);
                // Mask 7 fills the slots in bit order, so the same array serves for the unlock.
                EXPECT_EQ(tracker.RemoveReference(7, pointers), KV_OK);
                ++locked;
            }
        });
    }
    images.join();
    worker.join();
    // Streams keep their last frame after the deliveries end, so a caller that was scheduled late
    // can still lock one before the flag is cleared.
    EXPECT_TRUE(Eventually([&] { return locked.load() > 0; }));
    delivering = false;
    for (auto& t : callers) t.join();
    // Each successful AddReference was paired with a RemoveReference, so anything left here is a
    // leaked lock.
    EXPECT_EQ(tracker.Count(), 0u);
    EXPECT_LE(generator.HistoryIds().size(), CKavoraGenerator::kMaxHistoryEntries);
    generator.StopStreams(7);
    generator.Shutdown();
}
