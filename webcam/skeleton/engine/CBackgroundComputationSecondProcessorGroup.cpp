/*
 * Fills the must-run list of BACKGROUND's second stage with shared processors from the common
 * registry, then lets CProcessorGroup finish the set-up. Nothing is created here: the group shares
 * ownership with the registry, which has to be filled before Init runs.
 */
#include "engine/CBackgroundComputationSecondProcessorGroup.h"

#include <memory>
#include <utility>

#include "Vyr3dLogger/Logger.h"
#include "engine/CStateCommonProcessorsRepo.h"

// One logger for all instances, created during static initialisation.
ILoggerPointer CBackgroundComputationSecondProcessorGroup::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.BackgroundComputationSecondProcessorGroup");

CBackgroundComputationSecondProcessorGroup::CBackgroundComputationSecondProcessorGroup(std::string description)
    : CProcessorGroup(std::move(description))
{
    VYR_INFO(s_logger, "Constructor completed");
}

CBackgroundComputationSecondProcessorGroup::~CBackgroundComputationSecondProcessorGroup()
{
    VYR_INFO(s_logger, "Destructor completed");
}

EReturnCode CBackgroundComputationSecondProcessorGroup::Init()
{
    VYR_DEBUG(s_logger, "initializing");
    // Another pass would add the same three processors to the list again.
    if (m_initialized) {
        VYR_WARNING(s_logger, "CBackgroundComputationSecondProcessorGroup already initialized");
        return RC_ALREADY_INITIALIZED;
    }
    CStateCommonProcessorsRepo* repo = CStateCommonProcessorsRepo::GetInstance();
    for (const EStateCommonProcessors index : {WARNING_MANAGER, SKELETON_ENCODER, MANAGER_UPDATER}) {
        // A missing registry and a missing entry both end as an empty pointer, so one check covers
        // both.
        std::shared_ptr<CProcessor> member = repo != nullptr ? repo->GetProcessor(index) : nullptr;
        if (!member) {
            // An empty member would be called on every frame.
            VYR_ERROR(s_logger, "Common processor at " << kCommonProcessorNames[index] << " index is missing");
            return RC_MISSING_OBJECT;
        }
        m_mustRunProcessors.push_back(std::move(member));
    }
    // Called after the loop, so that the base class finds the list complete.
    const EReturnCode rc = CProcessorGroup::Init();
    if (rc != RC_OK) {
        VYR_ERROR(s_logger, "CProcessorGroup failed to initialize");
        return rc;
    }
    VYR_INFO(s_logger, "initialized successfully");
    return RC_OK;
}
