/*
 * Drives a processor through one frame by calling GetInput, Process and UpdateWithOutput in that
 * order, and keeps the current and previous frames between calls. The remaining operations are
 * plain defaults around an initialized flag.
 */
#include "framework/CProcessor.h"

#include <utility>

#include "Vyr3dLogger/Logger.h"
#include "framework/CFrameData.h"

ILoggerPointer CProcessor::s_logger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CProcessor");

CProcessor::CProcessor(std::string description)
    : m_currentFrameId(0xFFFFFFFFu), m_initialized(false), m_description(std::move(description))
{
}

CProcessor::~CProcessor() = default;

EReturnCode CProcessor::Init()
{
    // A second Init is refused until Terminate has lowered the flag.
    if (m_initialized) {
        VYR_WARNING(s_logger, "Processor " << Description() << " is already initialized");
        return RC_ALREADY_INITIALIZED;
    }
    m_initialized = true;
    return RC_OK;
}

EReturnCode CProcessor::Terminate()
{
    m_initialized = false;
    return RC_OK;
}

EReturnCode CProcessor::Reset()
{
    return RC_OK;
}

EReturnCode CProcessor::Configure(std::shared_ptr<CConfiguration> configuration)
{
    // Drops only this call's share of the configuration; the base keeps nothing from it.
    configuration.reset();
    return RC_OK;
}

std::string CProcessor::Description()
{
    return m_description;
}

EReturnCode CProcessor::ProcessFrame(std::shared_ptr<CFrameData> frame)
{
    if (!frame) {
        VYR_ERROR(s_logger, "pointer frame is null. Processor " << Description() << " got no frame data");
        return RC_MISSING_OBJECT;
    }
    m_currentFrameId = frame->GetFrameId();
    // The shift must come before the new frame is stored. After frames 7 and 8, a call with frame
    // 9 leaves 8 as previous and lets go of 7. It also happens when GetInput then fails.
    m_previousFrameData = std::move(m_currentFrameData);
    m_currentFrameData = std::move(frame);
    // Messages name the processor as its Description does, which several processors override.
    VYR_TRACE(s_logger, "Processor " << Description() << " started processing frame " << m_currentFrameId);

    EReturnCode rc = GetInput();
    if (rc != RC_OK) {
        VYR_ERROR(s_logger, "Error calling GetInput of processor " << Description()
                                                                    << " and frame id: " << m_currentFrameId);
        return rc;
    }
    // The result is held back so that the output reaches the frame whatever Process returned. An
    // error from UpdateWithOutput takes precedence over it.
    const EReturnCode processed = Process();
    rc = UpdateWithOutput();
    if (rc != RC_OK) {
        VYR_ERROR(s_logger, "Error calling UpdateWithOutput of processor "
                                << Description() << " and frame id: " << m_currentFrameId);
        return rc;
    }
    VYR_TRACE(s_logger, "Processor " << Description() << " successfully finished processing frame "
                                     << m_currentFrameId);
    return processed;
}
