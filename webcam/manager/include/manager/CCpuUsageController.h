#pragma once
// Throttles a frame pipeline: a delay slept after every frame, adapted at fixed intervals so
// that the process's CPU share stays at or below a maximum while the frame rate stays at or
// above a minimum. CDualModeCpuUsageController keeps a tracking and an idle parameter set.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "manager/ManagerExport.h"
#include "osutils/CCpuUsage.h"
#include "manager/CFrameRateMeter.h"
#include "osutils/ISystemHelper.h"

struct SCpuUsageModeParams {
    int32_t m_maxCpuUsage;   // percent
    double m_minFrameRate;   // frames per second
    int32_t m_initialDelay;  // ms
};

class VYR3D_MANAGER_API CCpuUsageController {
public:
    // The process's CPU share in percent (-1 before the first measurement).
    using UsageSource = std::function<float()>;
    using Sleep = std::function<void(uint32_t)>;

    explicit CCpuUsageController(double minFrameRate);
    virtual ~CCpuUsageController();
    CCpuUsageController(const CCpuUsageController&) = delete;
    CCpuUsageController& operator=(const CCpuUsageController&) = delete;

    // Counts a frame, adapts the delay when an interval has passed, then sleeps the delay.
    virtual void MonitorCpuUsage();
    void SetCurrentDelay(int32_t delayMs);
    void SetModeParams(const SCpuUsageModeParams* params);

    // Clock, usage and sleep in place of the machine's (tests). The usage source replaces
    // the sampler built over the clock's helper.
    void SetSystemHelper(std::shared_ptr<ISystemHelper> helper);
    void SetUsageSource(UsageSource source) { m_usageSource = std::move(source); }
    void SetSleep(Sleep sleep) { m_sleep = std::move(sleep); }

    int32_t GetCurrentDelay() const { return m_currentDelay; }
    int32_t GetMaxCpuUsage() const { return m_maxCpuUsage; }
    double GetMinFrameRate() const { return m_minFrameRate; }
    uint32_t GetCheckInterval() const { return m_checkInterval; }
    void SetCheckInterval(uint32_t intervalMs) { m_checkInterval = intervalMs; }
    CFrameRateMeter& GetFrameRateCalculator() { return *m_frameRateCalculator; }

protected:
    uint32_t Now() const { return m_systemHelper->GetTickCount(); }

    std::shared_ptr<CFrameRateMeter> m_frameRateCalculator;
    std::shared_ptr<CCpuUsage> m_cpuUsage;
    int32_t m_maxCpuUsage = 100;
    int32_t m_currentDelay = 0;
    uint32_t m_lastCheckTime = 0;
    uint32_t m_checkInterval = 500;
    double m_minFrameRate;
    std::shared_ptr<ISystemHelper> m_systemHelper;
    UsageSource m_usageSource;
    Sleep m_sleep;

    static ILoggerPointer s_logger;
};

class VYR3D_MANAGER_API CDualModeCpuUsageController : public CCpuUsageController {
public:
    static constexpr int32_t kTrackingMode = 0;   // "High"
    static constexpr int32_t kIdleMode = 1;       // "Low"

    CDualModeCpuUsageController();

    void MonitorCpuUsage() override;
    // Mode 0 applies at once; mode 1 after the mode-switch delay, at the next frame.
    void SetMode(int32_t mode);

    SCpuUsageModeParams m_modeParams[2];
    int32_t m_modeSwitchDelay = 0;

    int32_t GetCurrentMode() const { return m_currentMode; }
    int32_t GetRequestedMode() const { return m_requestedMode; }

private:
    // Read by the manager's other threads while the result thread switches modes.
    std::atomic<int32_t> m_currentMode{0};
    std::atomic<int32_t> m_requestedMode{0};
    uint32_t m_modeRequestTime;
};
