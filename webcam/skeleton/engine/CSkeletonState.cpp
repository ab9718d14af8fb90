#include "engine/CSkeletonState.h"

#include <memory>
#include <utility>

#include "Vyr3dLogger/Logger.h"
#include "engine/CSkeletonStatesDemux.h"
#include "engine/CStateCommonProcessorsRepo.h"
#include "framework/CThreadedProcessor.h"
#include "infra/CConfig.h"

ILoggerPointer CSkeletonState::s_logger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CSkeletonState");

CSkeletonState::CSkeletonState(std::string description) : CProcessorGroup(std::move(description)) {}

CSkeletonState::~CSkeletonState() = default;

EReturnCode CSkeletonState::Init()
{
    CConfig& config = CConfig::GetInstance();
    const bool multiThreadedEngine = config.GetBoolean(L"/Skeleton/Initialization/UseMultithreadedEngine");
    if (config.GetLastRequestError() != CConfig::STATUS_OK) {
        VYR_ERROR(s_logger, "Failed reading INITIALIZATION_USE_MULTITHREADED_ENGINE");
        return RC_ERROR;
    }
    VYR_INFO(s_logger, "multiThreadedEngine = " << (multiThreadedEngine ? "true" : "false"));

    CStateCommonProcessorsRepo* repo = CStateCommonProcessorsRepo::GetInstance();
    if (repo == nullptr) {
        VYR_ERROR(s_logger, "pointer repo is null. Failed creating CStateCommonProcessorsRepo");
        return RC_MISSING_OBJECT;
    }
    if (multiThreadedEngine) {
        const auto threadedProcessor =
            std::dynamic_pointer_cast<CThreadedProcessor>(repo->GetProcessor(THREADED_PROCESSOR));
        if (!threadedProcessor) {
            VYR_ERROR(s_logger, "pointer threadedProcessor is null. "
                                "Common processor at THREADED_PROCESSOR index is not CThreadedProcessor");
            return RC_MISSING_OBJECT;
        }
        m_mustRunProcessors.push_back(threadedProcessor);
        m_handOver = threadedProcessor;
        // Every state sets the same demultiplexer again: the states share both.
        threadedProcessor->SetProcessorToHandleFrameData(repo->GetProcessor(SKELETON_STATES_DEMUX));
    } else {
        std::shared_ptr<CProcessor> statesDemux = repo->GetProcessor(SKELETON_STATES_DEMUX);
        if (!statesDemux) {
            // An empty member would be called on every frame.
            VYR_ERROR(s_logger, "pointer statesDemux is null. Common processor at SKELETON_STATES_DEMUX index is missing");
            return RC_MISSING_OBJECT;
        }
        m_handOver = statesDemux;
        m_mustRunProcessors.push_back(std::move(statesDemux));
    }

    EReturnCode rc = SetDemuxProcessorGroup();
    if (rc != RC_OK) {
        VYR_ERROR(s_logger, "Error setting processor group in skeleton states demux");
        return rc;
    }
    rc = CProcessorGroup::Init();
    if (rc != RC_OK) {
        VYR_ERROR(s_logger, "Error calling CProcessorGroup::Init()");
        return rc;
    }
    VYR_INFO(s_logger, "Init completed successfully");
    return RC_OK;
}

EReturnCode CSkeletonState::HandOver(const std::shared_ptr<CFrameData>& frame)
{
    return m_handOver ? m_handOver->ProcessFrame(frame) : RC_MISSING_OBJECT;
}

EReturnCode CSkeletonState::RegisterSecondGroup(ESkeletonStateType state, const std::shared_ptr<CProcessorGroup>& group,
                                                const ILoggerPointer& logger, const char* where)
{
    CStateCommonProcessorsRepo* repo = CStateCommonProcessorsRepo::GetInstance();
    const auto statesDemux = std::dynamic_pointer_cast<CSkeletonStatesDemux>(
        repo != nullptr ? repo->GetProcessor(SKELETON_STATES_DEMUX) : nullptr);
    if (!statesDemux) {
        VYR_LOG_AS(logger, LogLevel::Error, where,
                   "pointer statesDemux is null. "
                   "Common processor at SKELETON_STATES_DEMUX index is not CSkeletonStatesDemux");
        return RC_MISSING_OBJECT;
    }
    group->Init();   // registered even when a member failed to initialise
    statesDemux->SetStateProcessor(state, group);
    return RC_OK;
}
