#include "manager/CCpuUsageController.h"

#include <algorithm>
#include <cmath>

#include "Vyr3dLogger/Logger.h"
#include "osutils/CSystemHelper.h"
#include "osutils/Vyr3dSync.h"

ILoggerPointer CCpuUsageController::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("Vyr3dManager.CCpuUsageController");

namespace {
// Halves away from zero.
int32_t Nearest(double value) { return static_cast<int32_t>(std::lround(value)); }
const char* ModeName(int32_t mode) { return mode == 0 ? "High" : "Low"; }
}  // namespace

CCpuUsageController::CCpuUsageController(double minFrameRate)
    : m_frameRateCalculator(std::make_shared<CFrameRateMeter>()),
      m_cpuUsage(std::make_shared<CCpuUsage>()),
      m_minFrameRate(minFrameRate),
      m_systemHelper(std::make_shared<CSystemHelper>()),
      m_sleep([](uint32_t ms) { Vyr3DSleep(ms); }) {
    if (s_logger.get() == nullptr) {
        s_logger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dManager.CCpuUsageController");
    }
    m_frameRateCalculator->SetInterval(500);
    m_cpuUsage->SetMinSampleInterval(500);
    VYR_INFO(s_logger, "CCpuUsageController constructor completed successfully");
}

CCpuUsageController::~CCpuUsageController() {
    VYR_INFO(s_logger, "CCpuUsageController destructor completed successfully");
}

void CCpuUsageController::SetSystemHelper(std::shared_ptr<ISystemHelper> helper) {
    m_systemHelper = std::move(helper);
}

void CCpuUsageController::MonitorCpuUsage() {
    const uint32_t now = Now();
    m_frameRateCalculator->AddFrame(now);
    if (now - m_lastCheckTime > m_checkInterval) {
        m_lastCheckTime = now;
        float processUsage = -1.0f;
        if (m_usageSource) {
            processUsage = m_usageSource();
        } else {
            float totalUsage = -1.0f;
            m_cpuUsage->CalcCpuUsage(&processUsage, &totalUsage);
        }
        const int32_t usage = Nearest(processUsage);
        const double frameRate = m_frameRateCalculator->GetFrameRate();
        if (usage > m_maxCpuUsage && frameRate > m_minFrameRate) {
            m_currentDelay += Nearest(frameRate - m_minFrameRate);
        } else if (usage < m_maxCpuUsage) {
            m_currentDelay = std::max(0, m_currentDelay - Nearest(m_maxCpuUsage - usage));
        } else if (frameRate < m_minFrameRate) {
            m_currentDelay = std::max(0, m_currentDelay - Nearest(m_minFrameRate - frameRate));
        }
        VYR_DEBUG(s_logger, "CPU Usage: " << usage << ", Frame rate: " << frameRate << ", Delay: " << m_currentDelay);
    }
    if (m_currentDelay > 0) {
        m_sleep(static_cast<uint32_t>(m_currentDelay));
    }
}

void CCpuUsageController::SetCurrentDelay(int32_t delayMs) {
    m_currentDelay = delayMs;
    m_lastCheckTime = Now();
    VYR_DEBUG(s_logger, "Delay set to " << delayMs << " milliseconds");
}

void CCpuUsageController::SetModeParams(const SCpuUsageModeParams* params) {
    if (params == nullptr) {
        VYR_ERROR(s_logger, "mode params are NULL");
        return;
    }
    m_maxCpuUsage = params->m_maxCpuUsage;
    m_minFrameRate = params->m_minFrameRate;
    SetCurrentDelay(params->m_initialDelay);
}

CDualModeCpuUsageController::CDualModeCpuUsageController()
    : CCpuUsageController(30.0), m_modeParams{{100, 30.0, 0}, {100, 30.0, 0}}, m_modeRequestTime(Now()) {}

void CDualModeCpuUsageController::SetMode(int32_t mode) {
    m_modeRequestTime = Now();
    m_requestedMode = mode;
    if (mode == kTrackingMode) {
        SetModeParams(&m_modeParams[kTrackingMode]);
        m_currentMode = kTrackingMode;
        VYR_INFO(s_logger, "Switched to CPU mode: " << ModeName(kTrackingMode));
    }
    VYR_DEBUG(s_logger, "Requested mode set to " << ModeName(mode));
}

void CDualModeCpuUsageController::MonitorCpuUsage() {
    const uint32_t now = Now();
    if (m_currentMode == kTrackingMode && m_requestedMode == kIdleMode &&
        m_modeRequestTime + static_cast<uint32_t>(m_modeSwitchDelay) < now) {
        SetModeParams(&m_modeParams[kIdleMode]);
        m_currentMode = kIdleMode;
        VYR_INFO(s_logger, "Switched to CPU mode: " << ModeName(kIdleMode));
    }
    CCpuUsageController::MonitorCpuUsage();
}
