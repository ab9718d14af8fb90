#include "osutils/CCpuUsage.h"

#include "Vyr3dLogger/Logger.h"
#include "osutils/CSystemHelper.h"

ILoggerPointer CCpuUsage::s_logger = LoggerLauncher::GetInstance().CreateLogger("OSUtils.CCpuUsage");

namespace {
void LogHalves(const ILoggerPointer& logger, const char* name, uint64_t value) {
    VYR_LOG_AS(logger, LogLevel::Trace, "CCpuUsage::GetCPUTimes",
               " " << name << ".highTime=" << static_cast<uint32_t>(value >> 32) << ",  " << name
                   << ".lowTime=" << static_cast<uint32_t>(value & 0xFFFFFFFFu));
}
}  // namespace

CCpuUsage::CCpuUsage() : CCpuUsage(std::make_shared<CSystemHelper>()) {}

CCpuUsage::CCpuUsage(std::shared_ptr<ISystemHelper> systemHelper) : m_systemHelper(std::move(systemHelper)) {
    VYR_INFO(s_logger, "CCpuUsage constructor completed successfully");
}

CCpuUsage::~CCpuUsage() { VYR_INFO(s_logger, "CCpuUsage destructor completed successfully"); }

void CCpuUsage::CalcCpuUsage(float* processUsage, float* totalUsage) {
    if (processUsage != nullptr) *processUsage = m_processUsage;
    if (totalUsage != nullptr) *totalUsage = m_totalUsage;
    if (m_systemHelper->GetTickCount64() - m_lastSampleTime <= m_minSampleInterval) return;
    uint64_t idle = 0, kernel = 0, user = 0, creation = 0, exit = 0, procKernel = 0, procUser = 0;
    if (!m_systemHelper->GetSystemTimes(&idle, &kernel, &user)) return;
    if (!m_systemHelper->GetProcessTimes(0, &creation, &exit, &procKernel, &procUser)) return;
    if (m_lastSampleTime != 0) {
        const uint64_t system = (kernel - m_prevSystemKernelTime) + (user - m_prevSystemUserTime);
        const uint64_t process = (procKernel - m_prevProcessKernelTime) + (procUser - m_prevProcessUserTime);
        const uint64_t idleDelta = idle - m_prevSystemIdleTime;
        if (system != 0) {
            m_processUsage = static_cast<float>(process) * 100.0f / static_cast<float>(system);
            m_totalUsage = static_cast<float>(system - idleDelta) * 100.0f / static_cast<float>(system);
        }
    }
    m_prevSystemKernelTime = kernel;
    m_prevSystemIdleTime = idle;
    m_prevSystemUserTime = user;
    m_prevProcessKernelTime = procKernel;
    m_prevProcessUserTime = procUser;
    m_lastSampleTime = m_systemHelper->GetTickCount64();
    if (processUsage != nullptr) *processUsage = m_processUsage;
    if (totalUsage != nullptr) *totalUsage = m_totalUsage;
    VYR_DEBUG(s_logger, " CPU usage: " << m_processUsage << " CPU Total usage: " << m_totalUsage);
}

bool CCpuUsage::GetCPUTimes(uint64_t* processTime, uint64_t* systemTime, uint64_t* idleTime) {
    if (processTime == nullptr || systemTime == nullptr || idleTime == nullptr) return false;
    uint64_t kernel = 0, user = 0, creation = 0, exit = 0, procKernel = 0, procUser = 0;
    if (!m_systemHelper->GetSystemTimes(idleTime, &kernel, &user)) return false;
    if (!m_systemHelper->GetProcessTimes(0, &creation, &exit, &procKernel, &procUser)) return false;
    LogHalves(s_logger, "ftProcKernel", procKernel);
    LogHalves(s_logger, "ftProcUser", procUser);
    LogHalves(s_logger, "ftSysKernel", kernel);
    LogHalves(s_logger, "ftSysUser", user);
    *processTime = AddTimes(procKernel, procUser);
    *systemTime = AddTimes(kernel, user);
    LogHalves(s_logger, "processCpuTime", *processTime);
    LogHalves(s_logger, "systemCpuTime", *systemTime);
    return true;
}

uint64_t CCpuUsage::AddTimes(uint64_t a, uint64_t b) {
    const uint64_t sum = a + b;
    VYR_TRACE(s_logger, " ullA=" << a << ",  ullB=" << b << ",  ullResult=" << sum);
    return sum;
}
