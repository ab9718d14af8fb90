#include "platform/os/Thread.h"

#include "platform/os/Event.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>

namespace os {

uint32_t CurrentThreadId() {
    return static_cast<uint32_t>(::syscall(SYS_gettid));
}

void SetCurrentThreadName(const std::string& name) {
    if (name.empty())
        return;
    // The kernel keeps 15 characters plus the terminator.
    std::string cut = name.substr(0, 15);
    pthread_setname_np(pthread_self(), cut.c_str());
}

struct Thread::State {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::atomic<uint32_t> tid{0};
};

Thread::~Thread() {
    if (m_thread.joinable())
        m_thread.detach();
}

bool Thread::Start(std::function<void()> body, const std::string& name) {
    if (m_state || !body)
        return false;
    auto state = std::make_shared<State>();
    try {
        m_thread = std::thread([state, body = std::move(body), name]() mutable {
            state->tid = CurrentThreadId();
            SetCurrentThreadName(name);
            body();
            std::lock_guard<std::mutex> guard(state->mutex);
            state->done = true;
            state->ended.notify_all();
        });
    } catch (const std::system_error&) {
        return false;
    }
    m_state = std::move(state);
    return true;
}

uint32_t Thread::Join(uint32_t timeoutMs) {
    if (!m_state)
        return kWaitFailed;
    {
        std::unique_lock<std::mutex> lock(m_state->mutex);
        auto isDone = [this] { return m_state->done; };
        if (timeoutMs == kInfinite)
            m_state->ended.wait(lock, isDone);
        else if (!m_state->ended.wait_for(lock, std::chrono::milliseconds(timeoutMs), isDone))
            return kWaitTimeout;
    }
    if (m_thread.joinable())
        m_thread.join();
    m_state.reset();
    return kWaitObject0;
}

void Thread::Detach() {
    if (m_thread.joinable())
        m_thread.detach();
    m_state.reset();
}

bool Thread::HasEnded() const {
    if (!m_state)
        return true;
    std::lock_guard<std::mutex> guard(m_state->mutex);
    return m_state->done;
}

uint32_t Thread::Id() const {
    return m_state ? m_state->tid.load() : 0;
}

Semaphore::Semaphore(int32_t initial, int32_t maximum) : m_count(initial), m_max(maximum) {}

bool Semaphore::Release(int32_t count, int32_t* previous) {
    std::lock_guard<std::mutex> guard(m_mutex);
    if (count <= 0 || count > m_max - m_count)
        return false;
    if (previous)
        *previous = m_count;
    m_count += count;
    if (count == 1)
        m_cv.notify_one();
    else
        m_cv.notify_all();
    return true;
}

uint32_t Semaphore::Wait(uint32_t timeoutMs) {
    std::unique_lock<std::mutex> lock(m_mutex);
    auto available = [this] { return m_count > 0; };
    if (timeoutMs == kInfinite)
        m_cv.wait(lock, available);
    else if (!m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), available))
        return kWaitTimeout;
    --m_count;
    return kWaitObject0;
}

int32_t Semaphore::Count() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_count;
}

}  // namespace os
