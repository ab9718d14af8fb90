/*
 * A thread calls Mix once per period until Stop wakes and joins it, so the source must outlive
 * that thread.
 */
#include "NoSoundOutput.h"

#include <chrono>

namespace sound {

namespace {
constexpr uint32_t kFrames = 1024;
}  // namespace

Result NoSoundOutput::Start(MixSource& source) {
    m_stop = false;
    m_thread = std::thread([this, &source] { Run(source); });
    return kOk;
}

void NoSoundOutput::Stop() {
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex so that the thread cannot miss the wake-up between its test and its
        // wait.
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void NoSoundOutput::Run(MixSource& source) {
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(kFrames) / kMixRate));
    std::vector<float> buffer(2 * kFrames);
    auto next = Clock::now();
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        lock.unlock();
        source.Mix(buffer.data(), kFrames);
        lock.lock();
        // Counted from the previous deadline, not from now, so mixing time does not add up to
        // drift.
        next += period;
        // After a long stall (a suspended machine) keep time from now instead of catching up.
        if (Clock::now() - next > std::chrono::milliseconds(500)) next = Clock::now();
        m_wake.wait_until(lock, next, [this] { return m_stop; });
    }
}

}  // namespace sound
