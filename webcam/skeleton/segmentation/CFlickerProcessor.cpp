/*
 * Feeds the frames it is given to a flicker detector and, at the end of each run, publishes the
 * verdict to the frame's records and to the input preparator. DoProcess drives the cycle: add the
 * frame, and once enough are counted, detect, publish and reset. The detector carries the state
 * between frames.
 */
#include "segmentation/CFlickerProcessor.h"

#include <utility>

#include "Vyr3dLogger/Logger.h"
#include "framework/CFrameData.h"
#include "infra/TimeMeas.h"
#include "segmentation/CFlickerDetectorDCT.h"
#include "segmentation/CInputImagesPreparator.h"

ILoggerPointer CFlickerProcessor::s_logger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CFlickerProcessor");

CFlickerProcessor::CFlickerProcessor(std::string description)
    : CCyclicProcessor(std::move(description)), m_detector(std::make_shared<CFlickerDetectorDCT>())
{
}

CFlickerProcessor::~CFlickerProcessor()
{
    m_detector.reset();
    VYR_DEBUG(s_logger, "Destructor completed successfully");
}

EReturnCode CFlickerProcessor::Init()
{
    const EReturnCode rc = CProcessor::Init();
    if (rc != RC_OK) {
        VYR_WARNING(s_logger, "Error calling CProcessor::Init()");
        return rc;
    }
    return RC_OK;
}

std::string CFlickerProcessor::Description()
{
    return "CFlickerProcessor";
}

EReturnCode CFlickerProcessor::GetInput()
{
    m_currentFrameData->FillFlickerProcessorInput(Inputs());
    return RC_OK;
}

EReturnCode CFlickerProcessor::UpdateWithOutput()
{
    // Nothing is left to do here: UpdateFlickerStabilization writes the output itself when a run
    // ends.
    return RC_OK;
}

void CFlickerProcessor::SetTotalProcessedFramesForDetection(int32_t frames)
{
    // A run needs at least 2 frames, since with fewer the detector has no difference to judge and
    // answers false.
    m_totalProcessedFramesForDetection = frames;
}

EReturnCode CFlickerProcessor::DoProcess()
{
    const int frameId = static_cast<int>(m_currentFrameId);
    TimeMeasTic("CFlickerProcessor::Process", frameId);
    m_detector->AddFrame(Inputs().m_image);
    // With the default of 10, the tenth frame closes the run after nine comparisons, and the
    // eleventh becomes the next run's reference.
    if (m_detector->NumFrames() >= m_totalProcessedFramesForDetection) {
        UpdateFlickerStabilization(DetectFlicker());
        m_detector->Reset();
    }
    TimeMeasToc("CFlickerProcessor::Process", frameId);
    return RC_OK;
}

bool CFlickerProcessor::DetectFlicker()
{
    // Detect may leave the score untouched, so it needs a value for the log line.
    float score = 0.0f;
    const bool flicker = m_detector->Detect(score);
    VYR_DEBUG(s_logger, "Flicker detector gives " << (flicker ? 1 : 0) << " for score of " << score);
    return flicker;
}

void CFlickerProcessor::UpdateFlickerStabilization(bool flicker)
{
    Outputs().m_flickerStabilization = flicker;
    if (m_currentFrameData) {
        m_currentFrameData->UpdateFromFlickerProcessorOutput(Outputs());
    }
    if (!m_preparatorLookup) {
        return;
    }
    const auto preparator = std::dynamic_pointer_cast<CInputImagesPreparator>(m_preparatorLookup());
    if (preparator) {
        // A negative verdict is passed on as well, which switches stabilisation off again. The
        // cast gives null when the lookup returns nothing or another kind of processor.
        preparator->SetFlickerStabilization(flicker);
    }
}
