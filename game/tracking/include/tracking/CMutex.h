#pragma once
// An engine object owning one unnamed recursive mutex that no thread owns at first. Its users
// wait with their own time-out (0 only tries, os::kInfinite waits without limit) and release
// once per successful wait.
#include <cstdint>
#include <memory>
#include <mutex>

#include "core/CBaseClass.h"
#include "core/ClassMacros.h"

namespace brisko {

class CMutex : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CMutex, CBaseClass)
public:
    CMutex() { BRISKO_CONSTRUCT_CLASS(); }
    ~CMutex() override;

    // Fails when the base fails or the mutex cannot be created.
    Result Initialize() override;
    Result Uninitialize() override;

    // True once the calling thread owns the mutex; false after the time-out or without a mutex.
    bool Wait(uint32_t timeoutMs);
    void Release();
    bool HasLock() const { return m_mutex != nullptr; }

private:
    std::unique_ptr<std::recursive_timed_mutex> m_mutex;
};

}  // namespace brisko
