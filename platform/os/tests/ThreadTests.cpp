#include "platform/os/Thread.h"
#include "platform/os/Clock.h"
#include "platform/os/Event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <string>

using namespace os;

namespace {

std::string ThreadName(uint32_t tid) {
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

TEST(Thread, NameIsCutToTheKernelLimit) {
    struct Case {
        const char* given;
        const char* seen;
    } cases[] = {{"worker", "worker"}, {"ExactlyFifteen!", "ExactlyFifteen!"},
                 {"AVeryLongThreadNameIndeed", "AVeryLongThread"}};
    for (const Case& c : cases) {
        Event named(true, false), release(true, false);
        std::atomic<uint32_t> tid{0};
        Thread t;
        ASSERT_TRUE(t.Start([&] {
            tid = CurrentThreadId();
            named.Set();
            WaitForEvent(release, kInfinite);
        }, c.given));
        ASSERT_EQ(WaitForEvent(named, 5000), kWaitObject0);
        EXPECT_EQ(ThreadName(tid), c.seen);
        EXPECT_NE(tid.load(), CurrentThreadId());
        release.Set();
        EXPECT_EQ(t.Join(kInfinite), kWaitObject0);
    }
}

TEST(Thread, TimedJoin) {
    Event release(true, false);
    Thread t;
    EXPECT_EQ(t.Join(0), kWaitFailed);
    ASSERT_TRUE(t.Start([&] { WaitForEvent(release, kInfinite); }, "joiner"));
    EXPECT_FALSE(t.Start([] {}, "again"));
    EXPECT_EQ(t.Join(10), kWaitTimeout);
    EXPECT_FALSE(t.HasEnded());
    release.Set();
    EXPECT_EQ(t.Join(5000), kWaitObject0);
    EXPECT_FALSE(t.IsStarted());
    ASSERT_TRUE(t.Start([] {}, "second"));
    EXPECT_EQ(t.Join(kInfinite), kWaitObject0);
}

TEST(Thread, DetachedThreadRunsToItsEnd) {
    auto ran = std::make_shared<Event>(true, false);
    {
        Thread t;
        ASSERT_TRUE(t.Start([ran] {
            SleepMs(10);
            ran->Set();
        }, "detached"));
        t.Detach();
        EXPECT_FALSE(t.IsStarted());
    }
    EXPECT_EQ(WaitForEvent(*ran, 5000), kWaitObject0);
}

TEST(Semaphore, LimitsAndTimedWait) {
    Semaphore s(1, 2);
    int32_t prev = -1;
    EXPECT_TRUE(s.Release(1, &prev));
    EXPECT_EQ(prev, 1);
    EXPECT_FALSE(s.Release(1));   // would pass the maximum
    EXPECT_FALSE(s.Release(0));
    EXPECT_EQ(s.Count(), 2);
    EXPECT_EQ(s.Wait(0), kWaitObject0);
    EXPECT_EQ(s.Wait(0), kWaitObject0);
    EXPECT_EQ(s.Wait(10), kWaitTimeout);
    EXPECT_FALSE(Semaphore(0, 3).Release(4));
}

TEST(Semaphore, WaiterIsReleasedByAnotherThread) {
    Semaphore s(0, 10);
    std::atomic<int> taken{0};
    Thread a, b;
    auto body = [&] {
        if (s.Wait(kInfinite) == kWaitObject0)
            ++taken;
    };
    ASSERT_TRUE(a.Start(body, "a"));
    ASSERT_TRUE(b.Start(body, "b"));
    EXPECT_TRUE(s.Release(2));
    EXPECT_EQ(a.Join(5000), kWaitObject0);
    EXPECT_EQ(b.Join(5000), kWaitObject0);
    EXPECT_EQ(taken.load(), 2);
    EXPECT_EQ(s.Count(), 0);
}

TEST(RecursiveMutex, SameThreadLocksTwice) {
    RecursiveMutex m;
    std::lock_guard<RecursiveMutex> a(m);
    std::lock_guard<RecursiveMutex> b(m);
    std::atomic<bool> other{true};
    Thread t;
    ASSERT_TRUE(t.Start([&] { other = m.try_lock(); }, "other"));
    EXPECT_EQ(t.Join(5000), kWaitObject0);
    EXPECT_FALSE(other.load());
}

}  // namespace
