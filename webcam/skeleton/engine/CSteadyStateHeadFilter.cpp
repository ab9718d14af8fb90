/*
 * Lets a frame pass only if its input record holds a head. GetInput must fill that record before
 * Process tests it.
 */
#include "engine/CSteadyStateHeadFilter.h"

#include <utility>

#include "framework/CFrameData.h"

CSteadyStateHeadFilter::CSteadyStateHeadFilter(std::string description)
    : CProcessor(std::move(description)), m_input(std::make_shared<CSteadyStateHeadFilterInput>())
{
}

CSteadyStateHeadFilter::~CSteadyStateHeadFilter() = default;

EReturnCode CSteadyStateHeadFilter::GetInput()
{
    m_currentFrameData->FillSteadyStateHeadFilterInput(m_input);
    return RC_OK;
}

EReturnCode CSteadyStateHeadFilter::Process()
{
    if (m_input->m_head) {
        return RC_OK;
    }
    m_currentFrameData->ResetSkeletons();
    // Differs from RC_ERROR, so the demux does not log a headless frame as an error.
    return RC_DID_NOT_PASS;
}
