/*
 * Decides when BACKGROUND is over. GetInput has to run before Process, as it copies the frame's
 * readiness flag into the member that Process tests.
 */
#include "engine/CBackgroundComputationSkeletonStateUpdater.h"

#include <utility>

#include "Vyr3dLogger/Logger.h"
#include "framework/CFrameData.h"

ILoggerPointer CBackgroundComputationSkeletonStateUpdater::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CBackgroundComputationSkeletonStateUpdater");

CBackgroundComputationSkeletonStateUpdater::CBackgroundComputationSkeletonStateUpdater(std::string description)
    : CProcessor(std::move(description))
{
}

CBackgroundComputationSkeletonStateUpdater::~CBackgroundComputationSkeletonStateUpdater() = default;

EReturnCode CBackgroundComputationSkeletonStateUpdater::Reset()
{
    // The frame count survives a reset, so the limit covers the whole life of the object.
    return RC_OK;
}

EReturnCode CBackgroundComputationSkeletonStateUpdater::GetInput()
{
    m_currentFrameData->FillBgStateUpdaterInput(m_backgroundReady);
    return RC_OK;
}

EReturnCode CBackgroundComputationSkeletonStateUpdater::Process()
{
    // The count is raised after this test: the first frame sees 0 and the thirtieth 29, which
    // completes the state without a ready background. Later frames report again.
    if (m_frameCounter >= kMaxFramesBefore || m_backgroundReady) {
        VYR_DEBUG(s_logger, "BACKGROUND completed on frame " << m_currentFrameId);
        ReportCompleted(BACKGROUND);
    }
    ++m_frameCounter;
    return RC_OK;
}

EReturnCode CBackgroundComputationSkeletonStateUpdater::UpdateWithOutput()
{
    // Nothing goes back into the frame; the outcome leaves through ReportCompleted.
    return RC_OK;
}
