/*
 * Keeps one process-wide listener pointer and passes completed-state reports to it. The pointer is
 * stored raw and never deleted here, so the listener must outlive its registration.
 */
#include "engine/CSkeletonStateUpdater.h"

#include "Vyr3dLogger/Logger.h"

ISkeletonStateListener* CSkeletonStateUpdater::s_skeletonStateListener = nullptr;
ILoggerPointer CSkeletonStateUpdater::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CSkeletonStateUpdater");

// Replaces any earlier listener; passing null switches reporting off, after which ReportCompleted
// only logs.
void CSkeletonStateUpdater::SetSkeletonStateListener(ISkeletonStateListener* listener)
{
    VYR_INFO(s_logger, "Setting skeleton state listener");
    s_skeletonStateListener = listener;
}

void CSkeletonStateUpdater::ReportCompleted(ESkeletonStateType state)
{
    if (s_skeletonStateListener == nullptr) {
        VYR_ERROR(s_logger, "pointer s_skeletonStateListener is null. State " << static_cast<int32_t>(state)
                                                                             << " completed with no listener");
        return;
    }
    s_skeletonStateListener->OnSkeletonStateCompleted(state);
}
