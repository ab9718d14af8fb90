#pragma once
// Threads that each repeat one step until stopped (at the latest when the object goes): the
// traffic of a stress test.
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace celdra::test {

class RepeatingThreads {
public:
    // `step` is called with the thread's number, 0 to count - 1.
    RepeatingThreads(int count, std::function<void(int)> step) : m_step(std::move(step)) {
        for (int t = 0; t < count; ++t)
            m_threads.emplace_back([this, t] {
                while (!m_stop.load())
                    m_step(t);
            });
    }
    ~RepeatingThreads() { Stop(); }
    RepeatingThreads(const RepeatingThreads&) = delete;
    RepeatingThreads& operator=(const RepeatingThreads&) = delete;
    void Stop() {
        m_stop = true;
        for (std::thread& t : m_threads)
            if (t.joinable())
                t.join();
    }

private:
    std::function<void(int)> m_step;
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

}  // namespace celdra::test
