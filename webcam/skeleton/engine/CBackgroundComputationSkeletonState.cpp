/*
 * Runs the first stage of BACKGROUND. Init takes three shared processors from the registry and
 * adds its own updater to m_processors. Process calls the three directly, because their results
 * count differently, and leaves the rest to CProcessorGroup::Process. The updater then decides
 * from the frame whether the state is complete.
 */
#include "engine/CBackgroundComputationSkeletonState.h"

#include <memory>
#include <utility>

#include "Vyr3dLogger/Logger.h"
#include "engine/CBackgroundComputationSecondProcessorGroup.h"
#include "engine/CBackgroundComputationSkeletonStateUpdater.h"
#include "engine/CStateCommonProcessorsRepo.h"

ILoggerPointer CBackgroundComputationSkeletonState::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CBackgroundComputationSkeletonState");

CBackgroundComputationSkeletonState::CBackgroundComputationSkeletonState(std::string description)
    : CSkeletonState(std::move(description))
{
}

CBackgroundComputationSkeletonState::~CBackgroundComputationSkeletonState() = default;

EReturnCode CBackgroundComputationSkeletonState::Init()
{
    CStateCommonProcessorsRepo* repo = CStateCommonProcessorsRepo::GetInstance();
    // Without a registry the three members stay empty and the check below reports the first of
    // them.
    if (repo != nullptr) {
        m_inputImagesPreparator = repo->GetProcessor(INPUT_IMAGES_PREPARATOR);
        m_headTracker = repo->GetProcessor(HEAD_TRACKING);
        m_foregroundExtractor = repo->GetProcessor(FOREGROUND_EXTRACTOR);
    }
    // Only the updater joins the list; adding the three shared processors as well would run them
    // twice per frame.
    m_processors.push_back(std::make_shared<CBackgroundComputationSkeletonStateUpdater>());

    // Pairs each member with its name for the error message. Pointers to the members avoid copying
    // the shared pointers.
    const std::pair<const std::shared_ptr<CProcessor>*, const char*> members[] = {
        {&m_inputImagesPreparator, "m_inputImagesPreparator"},
        {&m_headTracker, "m_headTracker"},
        {&m_foregroundExtractor, "m_foregroundExtractor"}};
    for (const auto& [member, name] : members) {
        if (!*member) {
            VYR_ERROR(s_logger, "pointer " << name << " is null. " << "failed to initialize processor");
            return RC_MISSING_OBJECT;
        }
    }
    const EReturnCode rc = CSkeletonState::Init();
    if (rc != RC_OK) {
        VYR_ERROR(s_logger, "Error calling CSkeletonState::Init()");
        return rc;
    }
    VYR_INFO(s_logger, "Init completed successfully");
    return RC_OK;
}

EReturnCode CBackgroundComputationSkeletonState::Process()
{
    // Keeps hold of the same frame for the whole call.
    const std::shared_ptr<CFrameData> frame = m_currentFrameData;
    EReturnCode rc = m_inputImagesPreparator->ProcessFrame(frame);
    // A frame that could not be prepared goes neither to the tracker nor to the extractor.
    if (rc == RC_OK) {
        m_headTracker->ProcessFrame(frame);   // its result does not decide the frame
        rc = m_foregroundExtractor->ProcessFrame(frame);
    }
    // Runs after a failure too, so the updater also counts bad frames and the state cannot wait
    // for ever for a ready background. Its result is dropped in favour of rc.
    CProcessorGroup::Process();
    return rc;
}

EReturnCode CBackgroundComputationSkeletonState::SetDemuxProcessorGroup()
{
    // Files the second stage under the key BACKGROUND.
    return RegisterSecondGroup(BACKGROUND, std::make_shared<CBackgroundComputationSecondProcessorGroup>(), s_logger,
                               "CBackgroundComputationSkeletonState::SetDemuxProcessorGroup");
}
