// The generator driven through HandleFrame with a scripted service link.
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <thread>

#include "CKavoraGenerator.h"
#include "KavoraTestSupport.h"
#include "Vyr3dLogger/LogCapture.h"
#include "webcam/AccessValue.h"

using namespace kavora_test;

namespace {

// Fixture that builds a generator around a scripted mediator and feeds it parts by stream bit.
// Open may be called repeatedly in one test if the previous generator is shut down and dropped
// first.
class Generator : public ::testing::Test {
protected:
    void Open(unsigned long initMask, unsigned long startMask) {
        auto scripted = std::make_unique<ScriptedMediator>();
        // Kept as a raw pointer because ownership moves into the generator on the next line; it
        // must not be used once that generator is destroyed.
        mediator = scripted.get();
        generator = std::make_unique<CKavoraGenerator>(std::move(scripted));
        const _SImageDescriptor d{640, 480, 1920, 24, 0, 0, 921600};
        // A failing ASSERT leaves only this helper, not the calling test, which then continues
        // with a generator that is not ready.
        ASSERT_EQ(generator->Initialize(&d, initMask, nullptr), KV_OK);
        if (startMask != 0) {
            ASSERT_EQ(generator->StartStreams(startMask), KV_OK);
        }
    }
    void TearDown() override {
        // The pointer is null when a test has already dropped its generator, as the looping tests
        // do.
        if (generator) generator->Shutdown();
    }
    // Delivers the part of one stream bit with an id.
    _EKvStatus Deliver(int bit, uint32_t id) {
        // Expects exactly one bit. Anything other than 1, 2 or 4 reaches the default, so a
        // combined mask such as 3 would deliver a gestures part.
        switch (bit) {
        case 1: return generator->HandleFrame(Part<_SRawImageFrame>(id));
        case 2: return generator->HandleFrame(Part<_SSkeletonFrame>(id));
        case 4: return generator->HandleFrame(Part<_SWarningsFrame>(id));
        default: return generator->HandleFrame(Part<_SGesturesFrame>(id));
        }
    }

    ScriptedMediator* mediator = nullptr;
    std::unique_ptr<CKavoraGenerator> generator;
};

TEST_F(Generator, IdTenCompletesWhenItsLastPartArrivesInAnyOrder) {
    // Must start sorted, because next_permutation stops after the last ordering; from here it
    // visits all 6.
    std::vector<int> order{1, 2, 4};
    do {
        Open(7, 7);
        for (size_t i = 0; i < order.size(); ++i) {
            // Checked before each of the three deliveries, so a match after one or two parts is
            // caught.
            EXPECT_EQ(generator->MatchedFrame().GetBitmaskStream(), 0u) << "matched before the last part";
            ASSERT_EQ(Deliver(order[i], 10), KV_OK);
        }
        const CFrame matched = generator->MatchedFrame();
        EXPECT_EQ(matched.GetBitmaskStream(), 7u);
        EXPECT_EQ(matched.GetRawImageFrame()->frameId, 10u);
        EXPECT_EQ(matched.GetSkeletonFrame()->frameId, 10u);
        EXPECT_EQ(matched.GetWarningsFrame()->frameId, 10u);
        // Completing the id takes its entry out of the history.
        EXPECT_TRUE(generator->HistoryIds().empty());
        generator->Shutdown();
        // Each ordering needs a new generator, since the previous match would fail the check for
        // an empty matched frame.
        generator.reset();
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(Generator, AMatchErasesOlderIdsAndUnsignedOrderPutsTheTopIdLast) {
    Open(3, 3);
    ASSERT_EQ(Deliver(1, 11), KV_OK);
    ASSERT_EQ(Deliver(1, 12), KV_OK);
    ASSERT_EQ(Deliver(2, 12), KV_OK);   // 12 completes before 11 and takes 11 with it
    EXPECT_TRUE(generator->HistoryIds().empty());
    EXPECT_EQ(generator->MatchedFrame().GetSkeletonFrame()->frameId, 12u);
    ASSERT_EQ(Deliver(2, 11), KV_OK);   // a late part starts a new entry
    EXPECT_EQ(generator->HistoryIds(), std::vector<uint32_t>{11});
    // Read as signed this id would be -1 and sort before 11; the expected list has it last.
    ASSERT_EQ(Deliver(1, 0xFFFFFFFFu), KV_OK);
    ASSERT_EQ(Deliver(1, 13), KV_OK);
    EXPECT_EQ(generator->HistoryIds(), (std::vector<uint32_t>{11, 13, 0xFFFFFFFFu}));
    // The match on 13 removes 13 and the older 11 but leaves the higher id waiting for its
    // skeleton part.
    ASSERT_EQ(Deliver(2, 13), KV_OK);
    EXPECT_EQ(generator->HistoryIds(), std::vector<uint32_t>{0xFFFFFFFFu});
}

TEST_F(Generator, APartForAStoppedStreamIsRefusedAndStaysInTheHistory) {
    // Both streams are initialised but only the raw image stream is started.
    Open(3, 1);
    EXPECT_EQ(Deliver(2, 5), KV_FAILED);
    // The refusal concerns storing the frame in its stream; the part was already recorded under
    // its id.
    EXPECT_EQ(generator->HistoryIds(), std::vector<uint32_t>{5});
    CFrame frame;
    EXPECT_EQ(generator->GetCurrentFrame(2, &frame), KV_FAILED);   // nothing stored
    // With no stream started nothing ever matches.
    ASSERT_EQ(generator->StopStreams(1), KV_OK);
    // With no stream started, the set of required parts is empty. That must not count as complete,
    // so id 6 stays in the history beside 5.
    EXPECT_EQ(Deliver(1, 6), KV_FAILED);
    EXPECT_EQ(generator->HistoryIds(), (std::vector<uint32_t>{5, 6}));
}

// The skeleton stream is started but stays silent, so no id completes and only the size limit
// removes entries.
TEST_F(Generator, TheHistoryIsBoundedWhenAStartedStreamNeverDelivers) {
    Open(3, 3);
    for (uint32_t id = 1; id <= 500; ++id) ASSERT_EQ(Deliver(1, id), KV_OK);
    const auto ids = generator->HistoryIds();
    ASSERT_EQ(ids.size(), CKavoraGenerator::kMaxHistoryEntries);
    // The lowest ids are dropped first. If the limit were 100, ids 401 to 500 would remain, since
    // 500 - 100 + 1 is 401.
    EXPECT_EQ(ids.front(), 500u - CKavoraGenerator::kMaxHistoryEntries + 1);
    EXPECT_EQ(ids.back(), 500u);
    // A late part of a dropped id still finds its own entry.
    EXPECT_EQ(Deliver(2, 3), KV_OK);
}

TEST_F(Generator, StateAndArgumentRefusals) {
    // Built by hand because Open initialises at once, and the first checks need a generator that
    // is not initialised.
    auto scripted = std::make_unique<ScriptedMediator>();
    mediator = scripted.get();
    generator = std::make_unique<CKavoraGenerator>(std::move(scripted));
    const _SImageDescriptor d{640, 480, 1920, 24, 0, 0, 921600};
    CFrame frame;
    unsigned long answered = 0;
    EXPECT_EQ(generator->StartStreams(1), KV_WRONG_STATE);
    EXPECT_EQ(generator->StopStreams(1), KV_WRONG_STATE);
    EXPECT_EQ(generator->GetCurrentFrame(1, &frame), KV_WRONG_STATE);
    // Masks without a known stream are refused and leave the state unchanged, so the valid call
    // that follows still succeeds.
    EXPECT_EQ(generator->Initialize(&d, 0, nullptr), KV_INVALID_ARGUMENT);
    EXPECT_EQ(generator->Initialize(&d, 16, nullptr), KV_INVALID_ARGUMENT);
    ASSERT_EQ(generator->Initialize(&d, 3, nullptr), KV_OK);
    // With a null last argument, the mediator is given the default access value.
    EXPECT_EQ(mediator->accessValue, VYR3D_ACCESS_VALUE_DEFAULT);
    EXPECT_EQ(generator->Initialize(&d, 3, nullptr), KV_WRONG_STATE);
    // The service's streams start before the local ones; warnings was never initialised.
    EXPECT_EQ(generator->StartStreams(4), KV_WRONG_STATE);
    // The mediator saw the request even though the call as a whole failed.
    EXPECT_EQ(mediator->started.load(), 4u);
    EXPECT_EQ(generator->WaitForAndLockAnyFrame(3, 0, &answered, &frame), KV_WRONG_STATE);   // none started
    // Still no stream is started, yet the null output gives an argument error: arguments are
    // checked before the state.
    EXPECT_EQ(generator->WaitForAndLockAnyFrame(3, 0, nullptr, &frame), KV_INVALID_ARGUMENT);
    // Bit 8 was not in the initialisation mask 3.
    EXPECT_EQ(generator->SetStreamParam(8, L"a", L"b"), KV_WRONG_STATE);
    // The skeleton engine is reset when the skeleton stream goes from stopped to started.
    ASSERT_EQ(generator->StartStreams(2), KV_OK);
    // Starting a running stream succeeds without another reset, so the count stays at 1 until the
    // stream has been stopped and started again.
    ASSERT_EQ(generator->StartStreams(2), KV_OK);
    EXPECT_EQ(mediator->resets.load(), 1);
    ASSERT_EQ(generator->StopStreams(2), KV_OK);
    ASSERT_EQ(generator->StartStreams(2), KV_OK);
    EXPECT_EQ(mediator->resets.load(), 2);
    // Wait for any with time-out 0 and no new frame; a stopped stream still hands out its frame.
    EXPECT_EQ(generator->WaitForAndLockAnyFrame(3, 0, &answered, &frame), KV_TIMEOUT);
    ASSERT_EQ(generator->HandleFrame(Part<_SSkeletonFrame>(4)), KV_OK);
    ASSERT_EQ(generator->StopStreams(2), KV_OK);
    EXPECT_EQ(generator->GetCurrentFrame(2, &frame), KV_OK);
    EXPECT_EQ(frame.GetSkeletonFrame()->frameId, 4u);
    generator->Shutdown();
    EXPECT_EQ(generator->StartStreams(1), KV_WRONG_STATE);
    // Shutdown returns the generator to its first state, from which it can be initialised again;
    // TearDown closes this second session.
    EXPECT_EQ(generator->Initialize(&d, 3, nullptr), KV_OK);
}

TEST_F(Generator, AnyFrameWaitWakesOnTheNextFrameOfARequestedStream) {
    Open(7, 7);
    ASSERT_EQ(Deliver(4, 1), KV_OK);   // before the call: does not count
    LogCapture capture(LogLevel::Trace);   // before the waiter starts, so its log line is caught
    auto waiter = std::async(std::launch::async, [&] {
        CFrame frame;
        unsigned long answered = 0;
        // Mask 6 asks for skeleton or warnings. The wait has no limit, so a missed wake-up would
        // hang the test rather than fail it.
        const _EKvStatus r = generator->WaitForAndLockAnyFrame(6, kavora::kInfinite, &answered, &frame);
        return std::make_tuple(r, answered, frame.GetBitmaskStream());
    });
    // The frame must arrive after the call has begun, or it would be as old as the one above and
    // wake nobody.
    ASSERT_TRUE(Eventually([&] { return capture.Contains("Waiting for multiple events"); }));
    ASSERT_EQ(Deliver(1, 2), KV_OK);   // not requested
    ASSERT_EQ(Deliver(4, 2), KV_OK);
    const auto [result, answered, mask] = waiter.get();
    EXPECT_EQ(result, KV_OK);
    // Only warnings arrived after the call, so the answer is 4 and not the requested 6.
    EXPECT_EQ(answered, 4u);
    EXPECT_EQ(mask, 4u);
}

TEST_F(Generator, AllFramesWaitsEndOrGoOnWhenStreamsStop) {
    struct Case {
        const char* label;
        unsigned long stop;
        unsigned long timeout;
        _EKvStatus expected;
    };
    // The waiter asks for streams 1 and 2. Stopping 2 makes its request impossible and ends the
    // wait early, while stopping 4 only sends it back to waiting.
    const Case cases[] = {
        {"a waited stream stops", 2, 5000, KV_WRONG_STATE},
        {"another stream stops", 4, 5000, KV_OK},
        {"another stream stops, unlimited wait", 4, kavora::kInfinite, KV_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Open(7, 7);
        LogCapture capture(LogLevel::Trace);
        auto waiter = std::async(std::launch::async, [&] {
            CFrame frame;
            const _EKvStatus r = generator->WaitForAndLockAllFrames(3, c.timeout, &frame);
            return std::make_pair(r, frame.GetBitmaskStream());
        });
        // Stopping before the waiter is blocked would test the entry check instead of the wake-up.
        ASSERT_TRUE(Eventually([&] { return capture.Contains("Waiting for m_frameMatchFound event"); }));
        ASSERT_EQ(generator->StopStreams(c.stop), KV_OK);
        if (c.expected == KV_OK) {
            // Shows that the stop did wake the waiter and that it chose to go on; only then are
            // the missing parts delivered.
            ASSERT_TRUE(Eventually([&] { return capture.Contains("waiting again"); }));
            ASSERT_EQ(Deliver(1, 30), KV_OK);
            // With stream 4 stopped, two parts are enough to complete id 30.
            ASSERT_EQ(Deliver(2, 30), KV_OK);
        }
        const auto [result, mask] = waiter.get();
        EXPECT_EQ(result, c.expected);
        // A wait that ends in an error leaves the frame empty, hence mask 0.
        EXPECT_EQ(mask, c.expected == KV_OK ? 3u : 0u);
        generator->Shutdown();
        generator.reset();
    }
}

TEST_F(Generator, OneMatchReleasesEveryRegisteredWaiter) {
    Open(3, 3);
    LogCapture capture(LogLevel::Debug);
    std::vector<std::future<_EKvStatus>> waiters;
    for (int i = 0; i < 3; ++i) {
        waiters.push_back(std::async(std::launch::async, [&] {
            CFrame frame;
            const _EKvStatus r = generator->WaitForAndLockAllFrames(3, 10000, &frame);
            // Turns a success with the wrong frame into a failure, so the single status per waiter
            // covers both.
            return r == KV_OK && frame.GetSkeletonFrame()->frameId == 8 ? r : KV_FAILED;
        }));
    }
    // All three must have reached the wait before the match, as there will be only one.
    ASSERT_TRUE(Eventually([&] { return capture.Count("Waiting for m_frameMatchFound event") == 3; }));
    ASSERT_EQ(Deliver(2, 8), KV_OK);
    // This part completes id 8. Were just one waiter released, the others would run into their 10
    // second limit and report something other than KV_OK.
    ASSERT_EQ(Deliver(1, 8), KV_OK);
    for (auto& w : waiters) EXPECT_EQ(w.get(), KV_OK);
}

}  // namespace
