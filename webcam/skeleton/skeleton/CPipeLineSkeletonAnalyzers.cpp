/*
 * Fills two processor groups and lets each run only on frames that have a head. Init collects the
 * members, mostly shared ones from the common registry, and passes them to FillOnce, which checks
 * them before they enter the group's list; the base group's Init follows only if that succeeded.
 * Process tests the current frame and then leaves the run to the base group.
 */
#include "skeleton/CPipeLineSkeletonAnalyzers.h"

#include <initializer_list>
#include <memory>
#include <utility>

#include "Vyr3dLogger/Logger.h"
#include "engine/CStateCommonProcessorsRepo.h"
#include "framework/CFrameData.h"
#include "head/CPrimaryHeadRemover.h"

ILoggerPointer CPipeLineSkeletonAnalyzer1::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CPipeLineSkeletonAnalyzer1");
ILoggerPointer CPipeLineSkeletonAnalyzer2::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CPipeLineSkeletonAnalyzer2");

namespace {

// A missing registry gives the same null as a missing processor, so FillOnce reports both in one
// way.
std::shared_ptr<CProcessor> Registered(EStateCommonProcessors index)
{
    CStateCommonProcessorsRepo* repo = CStateCommonProcessorsRepo::GetInstance();
    return repo != nullptr ? repo->GetProcessor(index) : nullptr;
}

// A second Init would list the members twice; a missing registry member would be called on
// every frame.
EReturnCode FillOnce(CProcessorGroup::ProcessorList& list, bool initialized,
                     std::initializer_list<std::shared_ptr<CProcessor>> members, const ILoggerPointer& logger,
                     const char* where)
{
    if (initialized) {
        return RC_ALREADY_INITIALIZED;
    }
    // Counted from 1 for the log: if the tubes detector is missing in the second group, the
    // message names processor #3.
    int32_t position = 1;
    for (const auto& member : members) {
        if (!member) {
            VYR_LOG_AS(logger, LogLevel::Error, where, "Processor #" << position << " is NULL");
            return RC_MISSING_OBJECT;
        }
        ++position;
    }
    // Reached only when no member is null, so a refused list leaves the group as it was and not
    // half filled.
    list.insert(list.end(), members.begin(), members.end());
    return RC_OK;
}

bool FrameHasHead(const std::shared_ptr<CFrameData>& frame)
{
    return frame && frame->IsHeadValid();
}

} // namespace

CPipeLineSkeletonAnalyzer1::CPipeLineSkeletonAnalyzer1(std::string description) : CProcessorGroup(std::move(description))
{
}

CPipeLineSkeletonAnalyzer1::~CPipeLineSkeletonAnalyzer1()
{
    VYR_DEBUG(s_logger, "Destructor completed successfully");
}

EReturnCode CPipeLineSkeletonAnalyzer1::Init()
{
    // The head remover is created here and not looked up, so this group has its own instance. It
    // stands between the two detectors in the list. The member list is built before FillOnce tests
    // the flag, so a repeated Init creates a remover and drops it again.
    EReturnCode rc = FillOnce(m_processors, m_initialized,
                              {Registered(SKIN_DETECTOR), std::make_shared<CPrimaryHeadRemover>("CPrimaryHeadRemover"),
                               Registered(SHIRT_DETECTOR)},
                              s_logger, "CPipeLineSkeletonAnalyzer1::Init");
    if (rc == RC_OK) {
        rc = CProcessorGroup::Init();
    }
    if (rc != RC_OK) {
        VYR_ERROR(s_logger, "Failed initializing PipelineSkeletonAnalyzer1 processor group");
        return rc;
    }
    return RC_OK;
}

EReturnCode CPipeLineSkeletonAnalyzer1::Process()
{
    // A frame without a head ends here with a failure code, before a member can touch it; a null
    // frame counts as headless.
    if (!FrameHasHead(m_currentFrameData)) {
        VYR_INFO(s_logger, "Head is NULL in frame " << m_currentFrameId << ", SkeletonAnalyzer will not run");
        return RC_FAILED;
    }
    return CProcessorGroup::Process();
}

CPipeLineSkeletonAnalyzer2::CPipeLineSkeletonAnalyzer2(std::string description) : CProcessorGroup(std::move(description))
{
}

CPipeLineSkeletonAnalyzer2::~CPipeLineSkeletonAnalyzer2()
{
    VYR_DEBUG(s_logger, "Destructor completed successfully");
}

EReturnCode CPipeLineSkeletonAnalyzer2::Init()
{
    // Every member comes from the registry, so the processors must be registered before this Init;
    // one null entry makes the whole group fail.
    EReturnCode rc = FillOnce(m_processors, m_initialized,
                              {Registered(SHOULDERS_DETECTOR), Registered(SOBEL_NMS), Registered(TUBES_DETECTOR),
                               Registered(MAPS_COMBINER), Registered(PALM_DETECTOR), Registered(LIMB_PATH_FINDER),
                               Registered(SKELETON_2D_BUILDER)},
                              s_logger, "CPipeLineSkeletonAnalyzer2::Init");
    if (rc == RC_OK) {
        rc = CProcessorGroup::Init();
    }
    if (rc != RC_OK) {
        VYR_ERROR(s_logger, "Failed initializing PipelineSkeletonAnalyzer2 processor group");
        return rc;
    }
    return RC_OK;
}

EReturnCode CPipeLineSkeletonAnalyzer2::Process()
{
    if (!FrameHasHead(m_currentFrameData)) {
        VYR_INFO(s_logger, "Head is NULL in frame " << m_currentFrameId << ", SkeletonAnalyzer will not run");
        return RC_FAILED;
    }
    return CProcessorGroup::Process();
}
