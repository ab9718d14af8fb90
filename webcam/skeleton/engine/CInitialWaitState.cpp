/*
 * Sets up the waiting state: a flicker processor and then a state updater form its first list, and
 * a second group is registered under WAIT. Init fills the list before handing over to the base
 * class.
 */
#include "engine/CInitialWaitState.h"

#include <memory>
#include <utility>

#include "Vyr3dLogger/Logger.h"
#include "engine/CInitialWaitSecondProcessorGroup.h"
#include "engine/CInitialWaitStateUpdater.h"
#include "engine/CStateCommonProcessorsRepo.h"
#include "segmentation/CFlickerProcessor.h"

ILoggerPointer CInitialWaitState::s_logger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CInitialWaitState");

namespace {

// Frames the flicker processor gathers before it decides; WAIT lasts as long.
constexpr int32_t kFlickerDetectionFrames = 10;

// Handed over as a function, so the registry is queried when the lookup is called, not during
// Init; the result is null when there is no registry.
std::shared_ptr<CProcessor> RegisteredPreparator()
{
    CStateCommonProcessorsRepo* repo = CStateCommonProcessorsRepo::GetInstance();
    return repo != nullptr ? repo->GetProcessor(INPUT_IMAGES_PREPARATOR) : nullptr;
}

} // namespace

CInitialWaitState::CInitialWaitState(std::string description) : CSkeletonState(std::move(description)) {}

CInitialWaitState::~CInitialWaitState() = default;

EReturnCode CInitialWaitState::Init()
{
    auto flickerProcessor = std::make_shared<CFlickerProcessor>("CFlickerProcessor");
    // Both settings must precede the push, because the move leaves the local pointer empty.
    flickerProcessor->SetTotalProcessedFramesForDetection(kFlickerDetectionFrames);
    flickerProcessor->SetPreparatorLookup(&RegisteredPreparator);
    m_processors.push_back(std::move(flickerProcessor));
    // Placed after the flicker processor, so list order puts detection ahead of the updater.
    m_processors.push_back(std::make_shared<CInitialWaitStateUpdater>());

    const EReturnCode rc = CSkeletonState::Init();
    if (rc != RC_OK) {
        VYR_ERROR(s_logger, "Error calling CSkeletonState::Init()");
        return rc;
    }
    VYR_INFO(s_logger, "Init completed successfully");
    return RC_OK;
}

EReturnCode CInitialWaitState::SetDemuxProcessorGroup()
{
    return RegisterSecondGroup(WAIT, std::make_shared<CInitialWaitSecondProcessorGroup>(), s_logger,
                               "CInitialWaitState::SetDemuxProcessorGroup");
}
