/*
 * Lets a list of processors take part in the engine as one processor. The base class's
 * ProcessFrame reaches Process, which hands the current frame to ProcessFrameData; that sends both
 * lists through RunProcessorList, where each member does its own complete ProcessFrame on the
 * shared frame. Starting, stopping, resetting and configuring walk the same two lists,
 * m_processors first. Members are started here only in Init, so one added to a list afterwards has
 * to be initialised by whoever adds it.
 */
#include "framework/CProcessorGroup.h"

#include <utility>

#include "Vyr3dLogger/Logger.h"
#include "framework/CFrameData.h"

ILoggerPointer CProcessorGroup::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CProcessorGroup");

CProcessorGroup::CProcessorGroup(std::string description) : CProcessor(std::move(description)) {}

CProcessorGroup::~CProcessorGroup()
{
    m_mustRunProcessors.clear();
    m_processors.clear();
}

EReturnCode CProcessorGroup::Init()
{
    const EReturnCode rc = CProcessor::Init();
    if (rc != RC_OK) {
        VYR_WARNING(s_logger, "Error calling CProcessor::Init()");
        return rc;
    }
    // Both lists are walked before either code is looked at, so a failure in m_processors does not
    // keep the must-run members from being initialised. If both fail, the code of m_processors is
    // the one returned.
    const EReturnCode rcA = InitProcessorsList(m_processors);
    const EReturnCode rcB = InitProcessorsList(m_mustRunProcessors);
    if (rcA != RC_OK && rcA != RC_ALREADY_INITIALIZED) {
        VYR_ERROR(s_logger, "Error InitProcessorsList(m_processors)");
        return rcA;
    }
    if (rcB != RC_OK && rcB != RC_ALREADY_INITIALIZED) {
        VYR_ERROR(s_logger, "Error InitProcessorsList(m_mustRunProcessors)");
        return rcB;
    }
    return RC_OK;
}

EReturnCode CProcessorGroup::InitProcessorsList(ProcessorList processors)
{
    EReturnCode code = RC_OK;
    for (const auto& processor : processors) {
        // A member already initialised, for instance because another group shares it, is left
        // alone.
        if (!processor->IsInitialized()) {
            code = processor->Init();
        }
        // The first real failure ends the walk, so the members behind it stay uninitialised.
        if (code != RC_OK && code != RC_ALREADY_INITIALIZED) {
            VYR_ERROR(s_logger, "Error InitProcessorsList");
            return code;
        }
    }
    return code;
}

EReturnCode CProcessorGroup::Terminate()
{
    TerminateProcessorsList(m_processors);
    TerminateProcessorsList(m_mustRunProcessors);
    return RC_OK;
}

void CProcessorGroup::TerminateProcessorsList(ProcessorList processors)
{
    for (const auto& processor : processors) {
        processor->Terminate();
    }
}

EReturnCode CProcessorGroup::Reset()
{
    ResetProcessorsList(m_processors);
    ResetProcessorsList(m_mustRunProcessors);
    return RC_OK;
}

void CProcessorGroup::ResetProcessorsList(ProcessorList processors)
{
    for (const auto& processor : processors) {
        processor->Reset();
    }
}

EReturnCode CProcessorGroup::Configure(std::shared_ptr<CConfiguration> configuration)
{
    ConfigureProcessorsList(m_processors, configuration);
    ConfigureProcessorsList(m_mustRunProcessors, configuration);
    return RC_OK;
}

void CProcessorGroup::ConfigureProcessorsList(ProcessorList processors,
                                              const std::shared_ptr<CConfiguration>& configuration)
{
    for (const auto& processor : processors) {
        processor->Configure(configuration);
    }
}

EReturnCode CProcessorGroup::Process()
{
    return ProcessFrameData(m_currentFrameData);
}

// The group has no input or output of its own: the members read from and write to the frame inside
// their own ProcessFrame.
EReturnCode CProcessorGroup::GetInput()
{
    return RC_OK;
}

EReturnCode CProcessorGroup::UpdateWithOutput()
{
    return RC_OK;
}

EReturnCode CProcessorGroup::ProcessFrameData(std::shared_ptr<CFrameData> frame)
{
    // The must-run list comes second and runs whatever resultA is. If the first list gives
    // RC_DID_NOT_PASS and the second RC_ERROR, the caller gets RC_DID_NOT_PASS.
    const EReturnCode resultA = RunProcessorList(m_processors, frame, true);
    const EReturnCode resultB = RunProcessorList(m_mustRunProcessors, frame, false);
    return resultA != RC_OK ? resultA : resultB;
}

EReturnCode CProcessorGroup::RunProcessorList(ProcessorList processors, std::shared_ptr<CFrameData> frame,
                                              bool stopOnFailure)
{
    EReturnCode result = RC_OK;
    for (const auto& processor : processors) {
        const EReturnCode rc = processor->ProcessFrame(frame);
        // In this switch, continue moves on to the next member, while break leaves only the switch
        // and reaches the stopOnFailure test below it.
        switch (rc) {
        case RC_OK:
            continue;
        case RC_FAILED:
            VYR_DEBUG(s_logger, "Processor " << processor->Description() << " failed processing frame "
                                             << m_currentFrameId);
            // A later RC_OK does not clear this: two members returning RC_FAILED and then RC_OK
            // give RC_FAILED for the list.
            result = RC_FAILED;
            continue; // -1 never ends the run
        case RC_DID_NOT_PASS:
            VYR_DEBUG(s_logger, "Processor " << processor->Description() << " did not pass processing frame "
                                             << m_currentFrameId << ". Stopping group.");
            result = RC_DID_NOT_PASS;
            break;
        case RC_ERROR:
            VYR_ERROR(s_logger, "Processor " << processor->Description() << " returned an ERROR for frame "
                                             << m_currentFrameId);
            result = RC_ERROR;
            break;
        default:
            VYR_ERROR(s_logger, "Processor " << processor->Description()
                                             << " returned an unknown return code for frame " << m_currentFrameId);
            break;
        }
        if (stopOnFailure) {
            break;
        }
    }
    return result;
}
