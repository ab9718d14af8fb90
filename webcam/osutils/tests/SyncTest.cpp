/*
 * Checks that the Vyr3DSync calls keep the Windows rules for events, waits and threads. Auto-reset
 * events are used up by a successful wait while manual-reset events and finished threads stay
 * signalled, and most tests here tell the two apart by waiting again. A timeout of 0 polls the
 * state without blocking. The order of sets and waits within a test is therefore part of what it
 * checks.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "Vyr3dLogger/LogCapture.h"
#include "osutils/Vyr3dSync.h"

namespace {

// Creates one unnamed, unsignalled event for each flag, true meaning manual reset, and closes them
// when the test ends, also when an ASSERT leaves it early.
struct Events {
    explicit Events(std::initializer_list<bool> manual) {
        for (bool m : manual) handles.push_back(Vyr3DSyncCreateEvent(nullptr, m, false, nullptr));
    }
    ~Events() {
        for (Vyr3DHandle h : handles) Vyr3DSyncCloseEvent(h);
    }
    std::vector<Vyr3DHandle> handles;
};

TEST(Vyr3DSync, WaitForAnyReportsTheLowestSignalledIndexAndConsumesOnlyIt) {
    Events e({false, false, true});
    uint32_t index = 99;
    EXPECT_EQ(Vyr3DSyncWaitForMultipleObjects(3, e.handles.data(), false, 0, &index), VYR3D_WAIT_TIMEOUT);
    // A timeout must leave the caller's index alone.
    EXPECT_EQ(index, 99u);

    ASSERT_TRUE(Vyr3DSyncSetEvent(e.handles[1]));
    ASSERT_TRUE(Vyr3DSyncSetEvent(e.handles[2]));
    const struct {
        uint32_t index;
        int32_t result;
    } steps[] = {{1, VYR3D_WAIT_SIGNALED}, {2, VYR3D_WAIT_SIGNALED}, {2, VYR3D_WAIT_SIGNALED}};
    // The auto-reset event 1 is consumed; the manual-reset event 2 stays set.
    for (const auto& s : steps) {
        EXPECT_EQ(Vyr3DSyncWaitForMultipleObjects(3, e.handles.data(), false, 0, &index), s.result);
        EXPECT_EQ(index, s.index);
    }
    // Event 0 was never set, and the waits above must not have changed that.
    EXPECT_EQ(Vyr3DSyncWaitForSingleObject(e.handles[0], 0), VYR3D_WAIT_TIMEOUT);
    EXPECT_EQ(Vyr3DSyncWaitForSingleObject(e.handles[2], 0), VYR3D_WAIT_SIGNALED);
}

TEST(Vyr3DSync, InvalidWaitsFail) {
    Events e({false});
    // One null handle fails the whole wait, although the other handle is valid.
    Vyr3DHandle withNull[2] = {e.handles[0], nullptr};
    uint32_t index = 0;
    EXPECT_EQ(Vyr3DSyncWaitForMultipleObjects(2, withNull, false, 0, &index), VYR3D_WAIT_FAILED);
    EXPECT_EQ(Vyr3DSyncWaitForMultipleObjects(0, e.handles.data(), false, 0, &index), VYR3D_WAIT_FAILED);
    EXPECT_EQ(Vyr3DSyncWaitForSingleObject(nullptr, 0), VYR3D_WAIT_FAILED);
    EXPECT_FALSE(Vyr3DSyncSetEvent(nullptr));
    EXPECT_FALSE(Vyr3DSyncCloseEvent(nullptr));
}

TEST(Vyr3DSync, WaitForAllNeedsEveryObject) {
    Events e({true, false});
    uint32_t index = 7;
    Vyr3DSyncSetEvent(e.handles[0]);
    // Only the first of the two is set, so the wait runs its full 20 ms.
    EXPECT_EQ(Vyr3DSyncWaitForMultipleObjects(2, e.handles.data(), true, 20, &index), VYR3D_WAIT_TIMEOUT);
    Vyr3DSyncSetEvent(e.handles[1]);
    // The first event is manual-reset and still set, so setting the second completes the pair. A
    // successful wait for all reports index 0.
    EXPECT_EQ(Vyr3DSyncWaitForMultipleObjects(2, e.handles.data(), true, 20, &index), VYR3D_WAIT_SIGNALED);
    EXPECT_EQ(index, 0u);
}

// Windows takes every object at once or none: an auto-reset event signalled early stays
// signalled for its other waiter when the wait for all times out.
TEST(Vyr3DSync, WaitForAllTimingOutConsumesNothing) {
    Events e({false, false});
    Vyr3DSyncSetEvent(e.handles[0]);
    EXPECT_EQ(Vyr3DSyncWaitForMultipleObjects(2, e.handles.data(), true, 20, nullptr), VYR3D_WAIT_TIMEOUT);
    EXPECT_EQ(Vyr3DSyncWaitForSingleObject(e.handles[0], 0), VYR3D_WAIT_SIGNALED);
    // The poll above consumed the event, so it has to be set again before both can be taken.
    Vyr3DSyncSetEvent(e.handles[0]);
    Vyr3DSyncSetEvent(e.handles[1]);
    EXPECT_EQ(Vyr3DSyncWaitForMultipleObjects(2, e.handles.data(), true, 20, nullptr), VYR3D_WAIT_SIGNALED);
    // The successful wait took both auto-reset events together.
    EXPECT_EQ(Vyr3DSyncWaitForSingleObject(e.handles[0], 0), VYR3D_WAIT_TIMEOUT);
    EXPECT_EQ(Vyr3DSyncWaitForSingleObject(e.handles[1], 0), VYR3D_WAIT_TIMEOUT);
}

TEST(Vyr3DSync, NamedEventIsLoggedAndStillCreated) {
    LogCapture capture;
    Vyr3DHandle h = Vyr3DSyncCreateEvent(nullptr, true, true, "Global\\Named");
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(capture.Contains("Vyr3DSyncCreateEvent: Vyr3DSyncCreateEvent: non-NULL event name was passed. We do "
                                 "not currently support named events",
                                 LogLevel::Fatal));
    EXPECT_EQ(Vyr3DSyncWaitForSingleObject(h, 0), VYR3D_WAIT_SIGNALED);   // initially signalled
    EXPECT_TRUE(Vyr3DSyncCloseEvent(h));
    // With default arguments the event starts unsignalled.
    Vyr3DHandle plain = Vyr3DSyncCreateEvent();
    EXPECT_EQ(Vyr3DSyncWaitForSingleObject(plain, 0), VYR3D_WAIT_TIMEOUT);
    Vyr3DSyncCloseEvent(plain);
}

// Shared by a test and its thread: go holds the thread back and ran shows that it got through. ran
// is atomic because one test polls it while the thread may be writing.
struct ThreadArgs {
    Vyr3DHandle go;
    std::atomic<int> ran{0};
};

unsigned ThreadBody(void* p) {
    auto* args = static_cast<ThreadArgs*>(p);
    // Waits without limit, so the test alone decides when the thread ends.
    Vyr3DSyncWaitForSingleObject(args->go, kVyr3DInfinite);
    args->ran = 1;
    return 0;
}

TEST(Vyr3DSync, ThreadHandleIsSignalledWhenItsFunctionReturns) {
    ThreadArgs args;
    args.go = Vyr3DSyncCreateEvent();
    Vyr3DHandle thread = Vyr3DSyncBeginThread(&ThreadBody, &args);
    ASSERT_NE(thread, nullptr);
    // The thread is still held by go, so its handle cannot be signalled yet.
    EXPECT_EQ(Vyr3DSyncWaitForSingleObject(thread, 10), VYR3D_WAIT_TIMEOUT);
    // A thread handle can be waited on but not set by hand.
    EXPECT_FALSE(Vyr3DSyncSetEvent(thread));
    Vyr3DSyncSetEvent(args.go);
    Vyr3DHandle idle = Vyr3DSyncCreateEvent();
    Vyr3DHandle both[2] = {idle, thread};
    uint32_t index = 0;
    // idle is never set, so the unlimited wait can end only through the thread, at index 1.
    EXPECT_EQ(Vyr3DSyncWaitForMultipleObjects(2, both, false, kVyr3DInfinite, &index), VYR3D_WAIT_SIGNALED);
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(Vyr3DSyncWaitForSingleObject(thread, 0), VYR3D_WAIT_SIGNALED);   // stays signalled
    Vyr3DSyncCloseEvent(idle);
    EXPECT_EQ(args.ran.load(), 1);
    EXPECT_TRUE(Vyr3DSyncCloseEvent(thread));
    Vyr3DSyncCloseEvent(args.go);
    // No function means no thread, and a null handle instead.
    EXPECT_EQ(Vyr3DSyncBeginThread(nullptr, nullptr), nullptr);
    EXPECT_TRUE(Vyr3DSleep(1));
}

TEST(Vyr3DSync, ClosingARunningThreadLeavesItRunning) {
    auto* args = new ThreadArgs;   // outlives the test body; freed by the waiter below
    args->go = Vyr3DSyncCreateEvent(nullptr, true, false, nullptr);
    Vyr3DHandle thread = Vyr3DSyncBeginThread(&ThreadBody, args);
    ASSERT_NE(thread, nullptr);
    // Closing gives up the handle only; the thread still has to see go and set ran.
    EXPECT_TRUE(Vyr3DSyncCloseEvent(thread));
    Vyr3DSyncSetEvent(args->go);
    // With the handle gone, ran is the only sign of progress. At most 2000 sleeps of 1 ms bound
    // the wait, so a stuck thread fails the test rather than hanging it.
    for (int i = 0; i < 2000 && args->ran.load() == 0; ++i) Vyr3DSleep(1);
    EXPECT_EQ(args->ran.load(), 1);
    Vyr3DSleep(5);
    Vyr3DSyncCloseEvent(args->go);
    delete args;
}

}  // namespace
