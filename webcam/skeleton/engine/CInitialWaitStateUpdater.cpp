#include "engine/CInitialWaitStateUpdater.h"

#include <utility>

#include "Vyr3dLogger/Logger.h"

ILoggerPointer CInitialWaitStateUpdater::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CInitialWaitStateUpdater");

CInitialWaitStateUpdater::CInitialWaitStateUpdater(std::string description) : CProcessor(std::move(description)) {}

CInitialWaitStateUpdater::~CInitialWaitStateUpdater() = default;

EReturnCode CInitialWaitStateUpdater::Reset()
{
    return RC_OK;
}

EReturnCode CInitialWaitStateUpdater::Process()
{
    ++m_frameCounter;
    if (m_frameCounter >= kFramesToWait) {
        VYR_DEBUG(s_logger, "WAIT completed on frame " << m_currentFrameId);
        ReportCompleted(WAIT);
    }
    return RC_OK;
}

EReturnCode CInitialWaitStateUpdater::GetInput()
{
    return RC_OK;
}

EReturnCode CInitialWaitStateUpdater::UpdateWithOutput()
{
    return RC_OK;
}
