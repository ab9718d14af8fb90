#pragma once
// A transport family's process-wide bookkeeping: the threads registered for its system
// interfaces and the back-end ids claimed by its back-end objects.
#include <cstdint>
#include <mutex>
#include <set>
#include <thread>

namespace celdra {

class CDeviceRegistry {
public:
    // False when the calling thread is registered already (or, for release, was not).
    bool ThreadInit() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_threads.insert(std::this_thread::get_id()).second;
    }
    bool ThreadRelease() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_threads.erase(std::this_thread::get_id()) > 0;
    }
    // False when the id is claimed already (or, for unregister, was not).
    bool Register(int32_t id) {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_ids.insert(id).second;
    }
    bool Unregister(int32_t id) {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_ids.erase(id) > 0;
    }

private:
    std::mutex m_mutex;
    std::set<std::thread::id> m_threads;
    std::set<int32_t> m_ids;
};

}  // namespace celdra
