#pragma once
#include <cstdint>
#include <memory>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "osutils/ISystemHelper.h"

// Samples this process's and the whole system's processor usage, in percent of all
// processors together, at most once per minimum interval.
class CCpuUsage {
public:
    CCpuUsage();
    explicit CCpuUsage(std::shared_ptr<ISystemHelper> systemHelper);
    virtual ~CCpuUsage();

    // Writes the last values (-1 before the first measurement), then samples when the
    // interval has passed.
    void CalcCpuUsage(float* processUsage, float* totalUsage);
    // Process time (kernel + user), system time (kernel + user) and idle time, 100 ns counts.
    bool GetCPUTimes(uint64_t* processTime, uint64_t* systemTime, uint64_t* idleTime);
    uint64_t AddTimes(uint64_t a, uint64_t b);

    void SetMinSampleInterval(uint64_t milliseconds) { m_minSampleInterval = milliseconds; }
    uint64_t GetMinSampleInterval() const { return m_minSampleInterval; }

private:
    uint64_t m_prevSystemKernelTime = 0;
    uint64_t m_prevSystemIdleTime = 0;
    uint64_t m_prevSystemUserTime = 0;
    uint64_t m_prevProcessKernelTime = 0;
    uint64_t m_prevProcessUserTime = 0;
    float m_processUsage = -1.0f;
    float m_totalUsage = -1.0f;
    uint64_t m_lastSampleTime = 0;   // tick count of the previous sample; 0 = none yet
    uint64_t m_minSampleInterval = 1000;
    std::shared_ptr<ISystemHelper> m_systemHelper;

    static ILoggerPointer s_logger;
};
