#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "osutils/CCpuUsage.h"

// Writes frame time stamps, state changes and processor times along the frame road to the
// one logger "OSUtils.CPerformanceLogger", each line led by the owner's name.
class CPerformanceLogger {
public:
    explicit CPerformanceLogger(std::string name);

    void LogTimeStamp(int32_t frameNumber);
    void LogCPU(int32_t frameNumber);   // frames that are multiples of 20 only
    void LogState(int32_t frameNumber, int32_t state);
    void LogStateChange(int32_t fromState, int32_t toState);
    static void LogAPIInitCalled();
    static void LogError(const std::string& message);

    // Milliseconds of the high-resolution counter.
    static int64_t NowMs();

private:
    std::string m_name;
    std::shared_ptr<CCpuUsage> m_cpuUsage;
    [[maybe_unused]] float m_lastValue = -1.0f;   // kept in the record; nothing reads it

    static ILoggerPointer s_logger;
};
