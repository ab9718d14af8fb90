/*
 * Runs posted jobs one at a time on its own thread, in the order they came. One mutex guards the
 * queue and both flags, and one condition variable serves run and drain, so changes wake all
 * waiters.
 */
#include "EventPump.h"

#include <exception>

namespace depthengine {

EventPump::EventPump(Report report) : onFailure(std::move(report)) {}

EventPump::~EventPump() {
    stop(true);
}

void EventPump::post(std::function<void()> job) {
    std::lock_guard<std::mutex> guard(lock);
    if (!stopping) {
        jobs.push_back(std::move(job));
        wake.notify_all();
    }
}

void EventPump::drain() {
    std::unique_lock<std::mutex> guard(lock);
    // busy stands for the job that has left the queue but not finished. A job must not call this
    // itself, as busy stays true until it returns.
    wake.wait(guard, [&] { return stopping || (jobs.empty() && !busy); });
}

void EventPump::unblock() {
    std::lock_guard<std::mutex> guard(lock);
    stopping = true;
    jobs.clear();
    wake.notify_all();
}

void EventPump::run(uint32_t) {
    std::unique_lock<std::mutex> guard(lock);
    while (true) {
        wake.wait(guard, [&] { return stopping || !jobs.empty(); });
        if (stopping) {
            return;
        }
        std::function<void()> job = std::move(jobs.front());
        jobs.pop_front();
        busy = true;
        // Unlocked while the job runs, so it can post further jobs.
        guard.unlock();
        // A listener that throws must not end the event thread.
        try {
            job();
        } catch (const std::exception& e) {
            onFailure(e.what());
        } catch (...) {
            onFailure("unknown exception");
        }
        guard.lock();
        busy = false;
        wake.notify_all();
    }
}

}  // namespace depthengine
