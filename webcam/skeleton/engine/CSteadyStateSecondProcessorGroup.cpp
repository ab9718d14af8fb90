#include "engine/CSteadyStateSecondProcessorGroup.h"

#include <memory>

#include "Vyr3dLogger/Logger.h"
#include "engine/CStateCommonProcessorsRepo.h"
#include "engine/CSteadyStateHeadFilter.h"

ILoggerPointer CSteadyStateSecondProcessorGroup::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CSteadyStateSecondProcessorGroup");

CSteadyStateSecondProcessorGroup::CSteadyStateSecondProcessorGroup()
    : CProcessorGroup("SteadyStateSecondProcessorGroup")
{
    VYR_INFO(s_logger, "Constructor completed");
}

CSteadyStateSecondProcessorGroup::~CSteadyStateSecondProcessorGroup()
{
    VYR_INFO(s_logger, "Destructor completed");
}

EReturnCode CSteadyStateSecondProcessorGroup::Init()
{
    VYR_DEBUG(s_logger, "initializing");
    if (m_initialized) {
        VYR_WARNING(s_logger, "CSteadyStateSecondProcessorGroup already initialized");
        return RC_ALREADY_INITIALIZED;
    }
    CStateCommonProcessorsRepo* repo = CStateCommonProcessorsRepo::GetInstance();
    if (repo == nullptr) {
        VYR_ERROR(s_logger, "pointer repo is null. Failed creating CStateCommonProcessorsRepo");
        return RC_MISSING_OBJECT;
    }
    ProcessorList first = {std::make_shared<CSteadyStateHeadFilter>("CSteadyStateHeadFilter"),
                           repo->GetProcessor(PIPELINE_SKELETON_ANALYZER_2), repo->GetProcessor(SKELETON_3D_BUILDER)};
    ProcessorList mustRun = {repo->GetProcessor(WARNING_MANAGER), repo->GetProcessor(SKELETON_ENCODER),
                             repo->GetProcessor(MANAGER_UPDATER)};
    for (const ProcessorList* list : {&first, &mustRun}) {
        for (const auto& member : *list) {
            if (!member) {
                // An empty member would be called on every frame.
                VYR_ERROR(s_logger, "pointer processor is null. A common processor of the second stage is missing");
                return RC_MISSING_OBJECT;
            }
        }
    }
    m_processors.splice(m_processors.end(), first);
    m_mustRunProcessors.splice(m_mustRunProcessors.end(), mustRun);
    const EReturnCode rc = CProcessorGroup::Init();
    if (rc != RC_OK) {
        VYR_ERROR(s_logger, "CProcessorGroup failed to initialize");
        return rc;
    }
    VYR_INFO(s_logger, "initialized successfully");
    return RC_OK;
}
