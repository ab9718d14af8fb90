/*
 * Assembles the first-stage list for STEADY from registry processors plus a head filter of its
 * own, and supplies the matching second-stage group. Init collects and checks the list before
 * handing over to the base class's Init.
 */
#include "engine/CSteadySkeletonState.h"

#include <memory>
#include <utility>

#include "Vyr3dLogger/Logger.h"
#include "engine/CStateCommonProcessorsRepo.h"
#include "engine/CSteadyStateHeadFilter.h"
#include "engine/CSteadyStateSecondProcessorGroup.h"

ILoggerPointer CSteadySkeletonState::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CSteadySkeletonState");

CSteadySkeletonState::CSteadySkeletonState(std::string description) : CSkeletonState(std::move(description)) {}

CSteadySkeletonState::~CSteadySkeletonState() = default;

EReturnCode CSteadySkeletonState::Init()
{
    CStateCommonProcessorsRepo* repo = CStateCommonProcessorsRepo::GetInstance();
    // A null registry yields null for each lookup, so its failure surfaces in the check below.
    const auto registered = [repo](EStateCommonProcessors index) {
        return repo != nullptr ? repo->GetProcessor(index) : nullptr;
    };
    m_processors.push_back(registered(INPUT_IMAGES_PREPARATOR));
    m_processors.push_back(registered(HEAD_TRACKING));
    m_processors.push_back(registered(FOREGROUND_EXTRACTOR));
    // The filter sits after head tracking and before the pipeline analyzer, so a frame without a
    // head never reaches the analyzer.
    m_processors.push_back(std::make_shared<CSteadyStateHeadFilter>("CSteadyStateHeadFilter"));
    m_processors.push_back(registered(PIPELINE_SKELETON_ANALYZER_1));
    // Positions count from 1 in list order: a missing FOREGROUND_EXTRACTOR is reported as #3.
    int32_t position = 1;
    for (const auto& processor : m_processors) {
        if (!processor) {
            VYR_ERROR(s_logger, "Processor #" << position << " is NULL");
            return RC_ERROR;
        }
        ++position;
    }
    const EReturnCode rc = CSkeletonState::Init();
    if (rc != RC_OK) {
        VYR_ERROR(s_logger, "Error calling CSkeletonState::Init()");
        return rc;
    }
    VYR_INFO(s_logger, "Init completed successfully");
    return RC_OK;
}

EReturnCode CSteadySkeletonState::Process()
{
    // The qualified call goes straight to the group's version and bypasses any override in
    // CSkeletonState.
    return CProcessorGroup::Process();
}

EReturnCode CSteadySkeletonState::SetDemuxProcessorGroup()
{
    return RegisterSecondGroup(STEADY, std::make_shared<CSteadyStateSecondProcessorGroup>(), s_logger,
                               "CSteadySkeletonState::SetDemuxProcessorGroup");
}
