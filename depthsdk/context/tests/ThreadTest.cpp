/*
 * Checks the life cycle of CThread through a worker whose mode decides how run ends: on release,
 * at once, by stopping itself or by throwing. The worker counts its calls in atomics, which the
 * test thread polls with waitUntil before it stops, terminates or restarts the worker. Starting
 * again needs rearm first, or the next run would find the old release and not wait.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "RecordingServices.h"
#include "mv/Thread.h"

namespace {

// run waits until it is released (or unblocked), counting runs and unblocks.
class Worker : public CThread {
public:
    enum class Mode { WaitForRelease, ReturnAtOnce, StopItself, Throw };

    explicit Worker(Mode m) : mode(m) {}
    // Stopping has to happen here and not in the base class: run and unblock use this class's
    // mutex and condition, which are gone once this destructor has finished.
    ~Worker() override { stop(true); }

    const char* getName() const override { return "TestWorker"; }

    void run(uint32_t id) override {
        runs.fetch_add(1);
        seenId.store(id);
        if (mode == Mode::ReturnAtOnce) {
            return;
        }
        if (mode == Mode::Throw) {
            throw std::runtime_error("broken body");
        }
        if (mode == Mode::StopItself) {
            stop(true);  // must not wait for itself
            selfStopped.store(true);
            return;
        }
        {
            std::unique_lock<std::mutex> guard(lock);
            // The condition covers a release that came before the wait, and spurious wakeups.
            wake.wait(guard, [&] { return released; });
        }
        // A slow end, so that a stop that did not wait would be seen before it.
        std::this_thread::sleep_for(std::chrono::milliseconds(lingerMs.load()));
        returned.store(true);  // the last touch of this object by the worker
    }

    void unblock() override {
        unblocks.fetch_add(1);
        release();
    }

    void release() {
        std::lock_guard<std::mutex> guard(lock);
        released = true;
        wake.notify_all();
    }

    void rearm() {
        std::lock_guard<std::mutex> guard(lock);
        released = false;
    }

    // Polls about once a millisecond for at least 2 seconds, then looks one last time, so a
    // hanging thread fails the test instead of blocking it.
    bool waitUntil(const std::function<bool()>& condition) {
        for (int i = 0; i < 2000; ++i) {
            if (condition()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return condition();
    }

    Mode mode;
    std::atomic<int> lingerMs{0};
    std::atomic<int> runs{0};
    std::atomic<int> unblocks{0};
    std::atomic<uint32_t> seenId{0};
    std::atomic<bool> selfStopped{false};
    std::atomic<bool> returned{false};

private:
    std::mutex lock;
    std::condition_variable wake;
    bool released = false;
};

}  // namespace

TEST(Thread, StartTwiceRunsOneThreadAndStopUnblocksAndWaits) {
    Worker w(Worker::Mode::WaitForRelease);
    w.start();
    w.start();
    EXPECT_TRUE(w.isRunning());
    ASSERT_TRUE(w.waitUntil([&] { return w.runs.load() == 1; }));
    // Set before the stop, so the worker sleeps 50 ms after its release; a stop that did not wait
    // would find returned still false.
    w.lingerMs = 50;
    w.stop(true);
    EXPECT_TRUE(w.returned.load()) << "stop(true) returns once run has returned";
    w.lingerMs = 0;
    EXPECT_FALSE(w.isRunning());
    EXPECT_EQ(w.unblocks.load(), 1);
    EXPECT_EQ(w.runs.load(), 1);
    EXPECT_EQ(w.getThreadId(), w.seenId.load());
    EXPECT_NE(w.getThreadId(), 0u);
    // A stopped thread can be started again.
    w.rearm();
    w.start();
    ASSERT_TRUE(w.waitUntil([&] { return w.runs.load() == 2; }));
    w.stop(true);
    EXPECT_EQ(w.unblocks.load(), 2);
}

TEST(Thread, ARunThatReturnsClearsRunningAndStopDoesNotUnblock) {
    Worker w(Worker::Mode::ReturnAtOnce);
    w.start();
    ASSERT_TRUE(w.waitUntil([&] { return !w.isRunning(); }));
    w.stop(true);
    // run had already ended, so there was nothing to unblock.
    EXPECT_EQ(w.unblocks.load(), 0);
    EXPECT_EQ(w.runs.load(), 1);
}

TEST(Thread, StopFromTheWorkerItselfDoesNotWait) {
    Worker w(Worker::Mode::StopItself);
    w.start();
    ASSERT_TRUE(w.waitUntil([&] { return w.selfStopped.load(); }));
    EXPECT_FALSE(w.isRunning());
    EXPECT_EQ(w.unblocks.load(), 1);
}

TEST(Thread, AnExceptionInRunIsReportedAndTheThreadEnds) {
    RecordingServices services;
    // Declared after the services, so the worker is destroyed first and its thread has ended
    // before the previous services return.
    Worker w(Worker::Mode::Throw);
    w.start();
    ASSERT_TRUE(w.waitUntil([&] { return !w.isRunning(); }));
    w.stop(true);
    const auto reports = services.taken();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].description, "Unhandled exception in thread 'TestWorker': broken body");
    EXPECT_FALSE(reports[0].fatal);
    EXPECT_EQ(reports[0].context, "TestWorker");
}

TEST(Thread, TerminateLetsTheThreadGoAndStopDoesNotWait) {
    Worker w(Worker::Mode::WaitForRelease);
    w.start();
    ASSERT_TRUE(w.waitUntil([&] { return w.runs.load() == 1; }));
    w.terminate();
    EXPECT_FALSE(w.isRunning());
    w.stop(true);  // returns at once
    EXPECT_EQ(w.unblocks.load(), 1);
    // Nobody joins the thread any more, so the test has to see its last access to w before w is
    // destroyed.
    ASSERT_TRUE(w.waitUntil([&] { return w.returned.load(); }));
}
