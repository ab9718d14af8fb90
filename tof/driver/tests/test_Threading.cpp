#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "CBlockingQueue.h"
#include "CCondition.h"
#include "CDriverThread.h"
#include "CLockedBuffer.h"
#include "CLockedList.h"
#include "CSignal.h"
#include "CTimer.h"
#include "DriverExceptions.h"
#include "Watchdog.h"
#include "platform/os/Clock.h"

using namespace celdra;

namespace {

// Waits up to two seconds for `done`; the tests never rely on a shorter timing.
template <typename Pred>
bool Eventually(Pred done) {
    for (int i = 0; i < 2000; ++i) {
        if (done())
            return true;
        os::SleepMs(1);
    }
    return done();
}

}  // namespace

TEST(DriverThread, RunsTheRoutineAndFinishes) {
    std::atomic<int> ran{0};
    CDriverThread* seen = nullptr;
    struct Arg {
        std::atomic<int>* ran;
        CDriverThread** seen;
    } arg{&ran, &seen};
    const int32_t before = CDriverThread::LiveCount();
    {
        CDriverThread thread(
            [](void* p) {
                auto* a = static_cast<Arg*>(p);
                *a->seen = CDriverThread::Current();
                a->ran->fetch_add(1);
            },
            &arg);
        EXPECT_EQ(CDriverThread::LiveCount(), before + 1);
        thread.Join();
        EXPECT_EQ(thread.GetState(), CDriverThread::kFinished);
        EXPECT_EQ(seen, &thread);
        thread.Join();   // already ended: returns at once
    }
    EXPECT_EQ(ran.load(), 1);
    EXPECT_EQ(CDriverThread::LiveCount(), before);
    EXPECT_EQ(CDriverThread::Current(), nullptr);
}

TEST(DriverThread, SuspendedStartWaitsForResume) {
    std::atomic<bool> ran{false};
    CDriverThread thread([](void* p) { static_cast<std::atomic<bool>*>(p)->store(true); }, &ran, true);
    ASSERT_TRUE(Eventually([&] { return thread.GetState() == CDriverThread::kSuspended; }));
    EXPECT_FALSE(ran.load());
    thread.Resume();
    thread.Join();
    EXPECT_TRUE(ran.load());
    EXPECT_EQ(thread.GetState(), CDriverThread::kFinished);
}

// A resume given at once after creating a thread that starts suspended is kept for it, whether
// or not the thread reached its suspension yet.
TEST(DriverThread, ResumeRightAfterASuspendedStartIsKept) {
    for (int round = 0; round < 50; ++round) {
        std::atomic<bool> ran{false};
        CDriverThread thread([](void* p) { static_cast<std::atomic<bool>*>(p)->store(true); }, &ran, true);
        thread.Resume();
        const bool resumed = Eventually([&] { return ran.load(); });
        EXPECT_TRUE(resumed) << "round " << round;
        while (!ran.load()) {   // lets a lost resume end the thread so the test can go on
            thread.Resume();
            os::SleepMs(1);
        }
        thread.Join();
        if (!resumed)
            break;
    }
}

// The id stays readable while another thread joins and after the join.
TEST(DriverThread, IdIsSafeDuringAndAfterTheJoin) {
    for (int round = 0; round < 20; ++round) {
        CDriverThread thread([](void*) {}, nullptr);
        std::atomic<bool> joined{false};
        uint32_t seen = 0;
        std::thread reader([&] {
            while (!joined.load())
                seen |= thread.Id();
        });
        thread.Join();
        joined = true;
        reader.join();
        EXPECT_NE(thread.Id(), 0u);
        EXPECT_NE(thread.Id(), CDriverThread::CurrentId());
    }
}

TEST(DriverThread, SuspendOnAnotherThreadsObjectFails) {
    CDriverThread thread([](void*) {}, nullptr);
    thread.Join();
    EXPECT_THROW(thread.Suspend(), ThreadSuspendException);
}

TEST(Signal, WaitTryAndTimeOut) {
    CSignal signal;
    EXPECT_EQ(signal.Wait(0), -1);
    EXPECT_FALSE(signal.Try());
    signal.Set();
    signal.Set();   // does not count twice
    EXPECT_TRUE(signal.Try());
    EXPECT_FALSE(signal.Try());
    signal.Set();
    EXPECT_EQ(signal.Wait(0), 0);

    std::thread setter([&signal] {
        os::SleepMs(5);
        signal.Set();
    });
    signal.Wait();
    setter.join();
}

TEST(BlockingQueue, DropOldestWhenFull) {
    int items[3];
    CBlockingQueue queue(2, CBlockingQueue::kDropOldestWhenFull);
    EXPECT_EQ(queue.Push(&items[0]), nullptr);
    EXPECT_EQ(queue.Push(&items[1]), nullptr);
    EXPECT_EQ(queue.Push(&items[2]), &items[0]);
    EXPECT_EQ(queue.Pop(), &items[1]);
    EXPECT_EQ(queue.Pop(), &items[2]);
}

TEST(BlockingQueue, PushWaitsForRoomWithoutDropOption) {
    int items[3];
    CBlockingQueue queue(2);
    queue.Push(&items[0]);
    queue.Push(&items[1]);
    std::atomic<bool> pushed{false};
    std::thread producer([&] {
        EXPECT_EQ(queue.Push(&items[2]), nullptr);
        pushed = true;
    });
    os::SleepMs(20);
    EXPECT_FALSE(pushed.load());
    EXPECT_EQ(queue.Pop(), &items[0]);
    producer.join();
    EXPECT_TRUE(pushed.load());
    EXPECT_EQ(queue.Pop(), &items[1]);
    EXPECT_EQ(queue.Pop(), &items[2]);
}

class CountingQueue : public CBlockingQueue {
public:
    CountingQueue() : CBlockingQueue(0, kFilterOnPush) {}
    int filtered = 0;

protected:
    void Filter(std::deque<void*>& items, void* incoming) override {
        ++filtered;
        // Keep only one copy of an item.
        for (auto it = items.begin(); it != items.end(); ++it)
            if (*it == incoming) {
                items.erase(it);
                break;
            }
    }
};

TEST(BlockingQueue, FilterRunsOnEveryPush) {
    int a, b;
    CountingQueue queue;
    queue.Push(&a);
    queue.Push(&b);
    queue.Push(&a);
    EXPECT_EQ(queue.filtered, 3);
    EXPECT_EQ(queue.Size(), 2u);
    EXPECT_EQ(queue.Pop(), &b);
    EXPECT_EQ(queue.Pop(), &a);
}

// Several consumers and producers on a small bounded queue: every item arrives exactly once and
// nobody is left waiting beside queued items or free room.
TEST(BlockingQueue, ManyProducersAndConsumers) {
    constexpr int kPerProducer = 2000;
    constexpr int kProducers = 3;
    constexpr int kConsumers = 3;
    CBlockingQueue queue(2);
    std::vector<int> values(kPerProducer * kProducers);
    std::atomic<long> sum{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < kConsumers; ++c)
        threads.emplace_back([&] {
            for (;;) {
                int* v = static_cast<int*>(queue.Pop());
                if (v == nullptr)
                    return;
                sum += *v;
            }
        });
    for (int p = 0; p < kProducers; ++p)
        threads.emplace_back([&, p] {
            for (int i = 0; i < kPerProducer; ++i) {
                int& slot = values[p * kPerProducer + i];
                slot = p * kPerProducer + i;
                queue.Push(&slot);
            }
        });
    for (int p = 0; p < kProducers; ++p)
        threads[kConsumers + p].join();
    for (int c = 0; c < kConsumers; ++c)
        queue.Push(nullptr);
    for (int c = 0; c < kConsumers; ++c)
        threads[c].join();
    const long n = kPerProducer * kProducers;
    EXPECT_EQ(sum.load(), n * (n - 1) / 2);
}

TEST(Condition, BroadcastWakesAllWaiters) {
    CLock lock;
    CCondition condition(&lock);
    int generation = 0;
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] {
            CLockGuard guard(lock);
            while (generation == 0)
                condition.Wait();
            ++woken;
        });
    condition.Broadcast();   // possibly before anyone waits: harmless
    {
        CLockGuard guard(lock);
        generation = 1;
        condition.Broadcast();
    }
    for (std::thread& t : waiters)
        t.join();
    EXPECT_EQ(woken.load(), 3);
}

// A waiter that entered the lock twice leaves it entirely while it waits, and holds it twice
// again afterwards.
TEST(Condition, WaiterHoldingTheLockTwiceLetsTheSignallerIn) {
    struct Shared {
        CLock lock;
        CCondition condition{&lock};
        bool ready = false;
        std::atomic<bool> holding{false};
        std::atomic<int> levelsAfter{0};
    };
    auto* shared = new Shared;   // left behind if the waiter never wakes
    std::thread waiter([shared] {
        CLockGuard outer(shared->lock);
        CLockGuard inner(shared->lock);
        shared->holding = true;
        while (!shared->ready)
            shared->condition.Wait();
        const int levels = shared->lock.LeaveAll();
        shared->lock.EnterLevels(levels);
        shared->levelsAfter = levels;
    });
    ASSERT_TRUE(Eventually([&] { return shared->holding.load(); }));
    bool entered = false;
    for (int i = 0; i < 2000 && !entered; ++i) {
        entered = shared->lock.TryEnter();
        if (!entered)
            os::SleepMs(1);
    }
    if (!entered) {
        waiter.detach();
        FAIL() << "the waiter kept the lock while waiting";
    }
    shared->ready = true;
    shared->condition.Signal();
    shared->lock.Leave();
    waiter.join();
    EXPECT_EQ(shared->levelsAfter.load(), 2);
    EXPECT_TRUE(shared->lock.TryEnter());
    shared->lock.Leave();
    delete shared;
}

// A thread that gives the lock back and takes it again at once (a capture loop) keeps no other
// thread out: another thread's take, plain or after a release for a wait, gets in before the
// looping thread's next turn, but for the odd one. Counted in its turns from the end of the turn in
// which it sees the other thread blocked on the lock, so a waiter preempted before it blocks (a
// loaded machine) adds nothing.
TEST(Lock, AThreadThatTakesTheLockAgainAtOnceLetsAWaiterIn) {
    struct Case {
        const char* name;
        int looperLevels;       // levels the looping thread takes each turn
        bool afterARelease;     // the waiter takes the lock back after giving it up for a wait
    };
    for (const Case& c : {Case{"plain take", 1, false}, Case{"looper holds two levels", 2, false},
                          Case{"taken back after a release", 1, true}}) {
        SCOPED_TRACE(c.name);
        CLock lock;
        std::atomic<long> turns{0};   // changed only under the lock
        std::atomic<long> seenAt{-1}; // turns when the looper first saw the waiter blocked
        std::atomic<bool> stop{false};
        constexpr long kTurnLimit = 300000;   // ends a looper that keeps the waiter out
        constexpr int kSpin = 2000;           // a turn holds the lock longer than a wake-up takes
        std::thread looper([&] {
            while (!stop.load() && turns.load() < kTurnLimit) {
                for (int l = 0; l < c.looperLevels; ++l)
                    lock.Enter();
                turns.fetch_add(1);
                volatile int spin = 0;
                while (spin < kSpin)
                    spin = spin + 1;
                if (lock.Waiting() > 0 && seenAt.load() < 0)
                    seenAt = turns.load();
                for (int l = 0; l < c.looperLevels; ++l)
                    lock.Leave();
            }
        });
        auto runTurns = [&](long n) {
            const long from = turns.load();
            while (turns.load() < from + n && turns.load() < kTurnLimit)
                std::this_thread::yield();
        };
        constexpr int kTakes = 40;
        long waited = 0;
        int takes = 0;
        for (; takes < kTakes && turns.load() < kTurnLimit; ++takes) {
            if (c.afterARelease) {
                lock.Enter();
                {
                    CLockRelease release(lock);
                    runTurns(3);
                    seenAt = -1;
                }
            } else {
                runTurns(3);
                seenAt = -1;
                lock.Enter();
            }
            // Not seen: the take did not block, or blocked after the looper's last check.
            if (seenAt.load() >= 0)
                waited += turns.load() - seenAt.load();
            lock.Leave();
        }
        stop = true;
        looper.join();
        EXPECT_EQ(takes, kTakes) << "the looping thread kept the lock for " << kTurnLimit << " turns";
        // Once the looping thread has seen the waiter blocked it waits behind it: at most the odd turn.
        EXPECT_LE(waited, kTakes) << kTakes << " takes waited " << waited << " turns of the looping thread";
    }
}

// Levels given back for a wait are taken again by a thread that took the lock meanwhile, while
// another thread is blocked on it: no wait behind that thread, and both holds count.
TEST(Lock, LevelsTakenBackWhileHeldAgainDoNotWaitBehindAWaiter) {
    test::RunWithWatchdog("levels taken back while held", [] {
        CLock lock;
        std::atomic<bool> got{false};
        std::thread waiter;
        lock.Enter();
        lock.Enter();
        {
            CLockRelease release(lock);
            lock.Enter();   // held again inside the release
            waiter = std::thread([&] {
                lock.Enter();
                got = true;
                lock.Leave();
            });
            EXPECT_TRUE(Eventually([&] { return lock.Waiting() == 1; }));
        }
        // Three levels now: the waiter gets the lock only after the third is given back.
        lock.Leave();
        lock.Leave();
        EXPECT_FALSE(got.load());
        lock.Enter();   // still the owner: no wait behind the waiter
        lock.Leave();
        lock.Leave();
        waiter.join();
        EXPECT_TRUE(got.load());
    }, std::chrono::seconds(60));
}

TEST(Timer, ElapsedRoundsToTheNearestMicrosecond) {
    EXPECT_EQ(CTimer::ElapsedMicroseconds(10, 11, 3), 333333);
    EXPECT_EQ(CTimer::ElapsedMicroseconds(10, 12, 3), 666667);
    EXPECT_EQ(CTimer::ElapsedMicroseconds(0, 10'000'000, 10'000'000), 1'000'000);
    CTimer timer;
    timer.Start();
    os::SleepMs(2);
    EXPECT_GE(timer.Elapsed(), 2000);
}

TEST(LockedBuffer, CopiesAreBoundedByTheStoredLength) {
    CLockedBuffer buffer;
    char out[8] = {};
    EXPECT_EQ(buffer.CopyOut(out, 8), -1);
    EXPECT_EQ(buffer.CopyIn("abc", 3), -1);

    char data[4] = {'w', 'x', 'y', 'z'};
    std::weak_ptr<void> watch;
    {
        auto sample = std::make_shared<int>(1);
        watch = sample;
        buffer.Set(data, 4, sample);
    }
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(buffer.CopyOut(out, 8), 0);
    EXPECT_EQ(std::string(out, 5), std::string("wxyz\0", 5));
    EXPECT_EQ(buffer.CopyIn("ABCDEFG", 7), 0);
    EXPECT_EQ(std::string(data, 4), "ABCD");
    EXPECT_EQ(buffer.CopyOut(nullptr, 4), -1);

    buffer.Clear();
    EXPECT_TRUE(watch.expired());
    void* p = data;
    int32_t length = 9;
    buffer.Get(&p, &length);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(length, 0);
}

TEST(LockedList, KeepsReferencesInOrder) {
    int a, b, c;
    CLockedList<int> list;
    list.Add(&a);
    list.Add(&b);
    list.Add(&c);
    EXPECT_TRUE(list.Remove(&b));
    EXPECT_FALSE(list.Remove(&b));
    std::vector<int*> seen;
    list.ForEach([&](int* e) { seen.push_back(e); });
    EXPECT_EQ(seen, (std::vector<int*>{&a, &c}));
}
