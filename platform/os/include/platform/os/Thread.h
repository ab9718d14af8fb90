#pragma once
// Named threads with timed joins, recursive mutexes and counting semaphores.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/os/Event.h"   // wait results and kInfinite

namespace os {

uint32_t CurrentThreadId();   // the kernel thread id

class Thread {
public:
    Thread() = default;
    ~Thread();   // detaches a thread still running (as closing a Win32 handle does)
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts the body on a new thread named `name` (cut to the 15-character Linux limit).
    // Fails when a thread was already started and not joined or detached.
    bool Start(std::function<void()> body, const std::string& name = {});

    // Waits for the end of the thread: kWaitObject0 when it ended (the thread is then
    // joined), kWaitTimeout, or kWaitFailed when no thread runs.
    uint32_t Join(uint32_t timeoutMs);
    void Detach();

    bool IsStarted() const { return m_state != nullptr; }
    bool HasEnded() const;
    uint32_t Id() const;   // kernel id of the started thread, 0 before it runs

private:
    struct State;
    std::shared_ptr<State> m_state;
    std::thread m_thread;
};

// Sets the calling thread's name (cut to 15 characters).
void SetCurrentThreadName(const std::string& name);

using RecursiveMutex = std::recursive_mutex;

class Semaphore {
public:
    Semaphore(int32_t initial, int32_t maximum);
    // Adds `count`; fails and changes nothing when the count would pass the maximum.
    bool Release(int32_t count = 1, int32_t* previous = nullptr);
    // kWaitObject0 once a unit was taken, kWaitTimeout otherwise.
    uint32_t Wait(uint32_t timeoutMs);
    int32_t Count() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    int32_t m_count;
    int32_t m_max;
};

}  // namespace os
