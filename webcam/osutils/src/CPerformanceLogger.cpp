/*
 * Writes performance trace lines through one static logger: frame time stamps, CPU times, states
 * and errors. Time stamps come from NowMs, so values from different log methods can be compared.
 * CPU times come from the CCpuUsage object that the constructor creates and sets up.
 */
#include "osutils/CPerformanceLogger.h"

#include "Vyr3dLogger/Logger.h"
#include "platform/os/Clock.h"

ILoggerPointer CPerformanceLogger::s_logger = LoggerLauncher::GetInstance().CreateLogger("OSUtils.CPerformanceLogger");

CPerformanceLogger::CPerformanceLogger(std::string name)
    : m_name(std::move(name)), m_cpuUsage(std::make_shared<CCpuUsage>()) {
    // An object built during static initialisation may run before the definition above has, so an
    // empty logger is filled here.
    if (!s_logger) s_logger = LoggerLauncher::GetInstance().CreateLogger("OSUtils.CPerformanceLogger");
    m_cpuUsage->SetMinSampleInterval(1);
}

// Multiplying before dividing keeps the part below one second: 2500 counts at 1000 per second give
// 2500 ms, where dividing first would give 2000.
int64_t CPerformanceLogger::NowMs() { return os::QueryCounter() * 1000 / os::CounterFrequency(); }

void CPerformanceLogger::LogTimeStamp(int32_t frameNumber) {
    VYR_TRACE(s_logger, m_name << "Frame Number: " << frameNumber << " , Time Stamp [milliseconds]: " << NowMs());
}

void CPerformanceLogger::LogCPU(int32_t frameNumber) {
    // Samples frames 0, 20, 40 and so on, so the CPU query does not run on each frame.
    if (frameNumber % 20 != 0) return;
    uint64_t process = 0, system = 0, idle = 0;
    if (!m_cpuUsage->GetCPUTimes(&process, &system, &idle)) {
        VYR_ERROR(s_logger, "GetCPUTimes returned false!");
        return;
    }
    VYR_TRACE(s_logger, m_name << "Frame Number: " << frameNumber << ", CPU [Proc]: " << process
                               << ", CPU [System]: " << system << ", IDLE [System]: " << idle);
}

void CPerformanceLogger::LogState(int32_t frameNumber, int32_t state) {
    VYR_TRACE(s_logger, m_name << "Frame Number: " << frameNumber << " , State: " << state);
}

void CPerformanceLogger::LogStateChange(int32_t fromState, int32_t toState) {
    VYR_TRACE(s_logger, m_name << " State changed form state: " << fromState << "  to state: " << toState
                               << " , Time Stamp [milliseconds]: " << NowMs());
}

void CPerformanceLogger::LogAPIInitCalled() {
    VYR_TRACE(s_logger, "VYR3D_SDK_SERVICE_InitFromFile called,  Time Stamp [milliseconds]: " << NowMs());
}

void CPerformanceLogger::LogError(const std::string& message) { VYR_ERROR(s_logger, message); }
