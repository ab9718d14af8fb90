/*
 * Builds a processor group whose must-run list gets a single entry, fetched from the common
 * processor registry during Init. The registry must therefore hold that processor before Init is
 * called.
 */
#include "engine/CInitialWaitSecondProcessorGroup.h"

#include <memory>
#include <utility>

#include "Vyr3dLogger/Logger.h"
#include "engine/CStateCommonProcessorsRepo.h"

ILoggerPointer CInitialWaitSecondProcessorGroup::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.InitialWaitSecondProcessorGroup");

CInitialWaitSecondProcessorGroup::CInitialWaitSecondProcessorGroup(std::string description)
    : CProcessorGroup(std::move(description))
{
    VYR_INFO(s_logger, "Constructor completed");
}

CInitialWaitSecondProcessorGroup::~CInitialWaitSecondProcessorGroup()
{
    VYR_INFO(s_logger, "Destructor completed");
}

EReturnCode CInitialWaitSecondProcessorGroup::Init()
{
    VYR_DEBUG(s_logger, "initializing");
    // Without this guard a second call would add the updater again and list it twice.
    if (m_initialized) {
        VYR_WARNING(s_logger, "CInitialWaitSecondProcessorGroup already initialized");
        return RC_ALREADY_INITIALIZED;
    }
    CStateCommonProcessorsRepo* repo = CStateCommonProcessorsRepo::GetInstance();
    // A missing registry and a missing entry both end as null and share the error exit below.
    std::shared_ptr<CProcessor> managerUpdater = repo != nullptr ? repo->GetProcessor(MANAGER_UPDATER) : nullptr;
    if (!managerUpdater) {
        // An empty member would be called on every frame.
        VYR_ERROR(s_logger, "pointer managerUpdater is null. Common processor at MANAGER_UPDATER index is missing");
        return RC_MISSING_OBJECT;
    }
    // Added before the base Init, so the list is already filled when the base class initialises
    // the group.
    m_mustRunProcessors.push_back(std::move(managerUpdater));
    const EReturnCode rc = CProcessorGroup::Init();
    if (rc != RC_OK) {
        VYR_ERROR(s_logger, "CProcessorGroup failed to initialize");
        return rc;
    }
    VYR_INFO(s_logger, "initialized successfully");
    return RC_OK;
}
