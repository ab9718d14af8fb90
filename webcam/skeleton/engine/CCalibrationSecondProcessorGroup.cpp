#include "engine/CCalibrationSecondProcessorGroup.h"

#include <memory>

#include "Vyr3dLogger/Logger.h"
#include "engine/CStateCommonProcessorsRepo.h"

ILoggerPointer CCalibrationSecondProcessorGroup::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CalibrationSecondProcessorGroup");

CCalibrationSecondProcessorGroup::CCalibrationSecondProcessorGroup() : CProcessorGroup("CalibrationSecondProcessorGroup")
{
    VYR_INFO(s_logger, "Constructor completed");
}

CCalibrationSecondProcessorGroup::~CCalibrationSecondProcessorGroup()
{
    VYR_INFO(s_logger, "Destructor completed");
}

EReturnCode CCalibrationSecondProcessorGroup::Init()
{
    VYR_DEBUG(s_logger, "initializing");
    if (m_initialized) {
        VYR_WARNING(s_logger, "CCalibrationSecondProcessorGroup already initialized");
        return RC_ALREADY_INITIALIZED;
    }
    CStateCommonProcessorsRepo* repo = CStateCommonProcessorsRepo::GetInstance();
    for (const EStateCommonProcessors index : {WARNING_MANAGER, SKELETON_ENCODER, MANAGER_UPDATER}) {
        std::shared_ptr<CProcessor> member = repo != nullptr ? repo->GetProcessor(index) : nullptr;
        if (!member) {
            // An empty member would be called on every frame.
            VYR_ERROR(s_logger, "pointer processor is null. Common processor at " << kCommonProcessorNames[index]
                                                                                 << " index is missing");
            return RC_MISSING_OBJECT;
        }
        m_mustRunProcessors.push_back(std::move(member));
    }
    const EReturnCode rc = CProcessorGroup::Init();
    if (rc != RC_OK) {
        VYR_ERROR(s_logger, "CProcessorGroup failed to initialize");
        return rc;
    }
    VYR_INFO(s_logger, "initialized successfully");
    return RC_OK;
}
