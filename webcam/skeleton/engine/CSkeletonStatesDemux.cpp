/*
 * Routes a frame to the processor registered for the frame's state. SetStateProcessor fills a
 * table with one slot per state, GetInput fetches the frame's state into the input record, and
 * Process looks up the slot and hands the whole frame on. Process reads what GetInput stored, so
 * GetInput has to run first for each frame.
 */
#include "engine/CSkeletonStatesDemux.h"

#include <cstdint>
#include <utility>

#include "Vyr3dLogger/Logger.h"
#include "framework/CFrameData.h"

ILoggerPointer CSkeletonStatesDemux::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.SkeletonStatesDemux");

namespace {

constexpr uint32_t kNumberOfStates = 4;

// The cast to unsigned lets one comparison reject both ends: 4 fails directly, and -1 becomes
// 4294967295 and fails too. Every index into m_stateProcessors goes through this test first.
bool IsState(ESkeletonStateType state)
{
    return static_cast<uint32_t>(state) < kNumberOfStates;
}

} // namespace

CSkeletonStatesDemux::CSkeletonStatesDemux()
    : CProcessor("SkeletonStatesDemux"),
      m_stateProcessors(kNumberOfStates),
      m_input(std::make_shared<CSkeletonStatesDemuxInput>())
{
}

// The slots are shared pointers, so both objects run the same processor instances. The input
// record is cloned so that filling it for one demux leaves the other's state alone.
CSkeletonStatesDemux::CSkeletonStatesDemux(const CSkeletonStatesDemux& other)
    : CProcessor(other),
      m_stateProcessors(other.m_stateProcessors),
      m_input(std::make_shared<CSkeletonStatesDemuxInput>(*other.m_input))
{
}

CSkeletonStatesDemux& CSkeletonStatesDemux::operator=(const CSkeletonStatesDemux& other)
{
    if (this != &other) {
        CProcessor::operator=(other);
        m_stateProcessors = other.m_stateProcessors;
        m_input = std::make_shared<CSkeletonStatesDemuxInput>(*other.m_input);
    }
    return *this;
}

CSkeletonStatesDemux::~CSkeletonStatesDemux() = default;

EReturnCode CSkeletonStatesDemux::Reset()
{
    return RC_OK;
}

std::string CSkeletonStatesDemux::Description()
{
    return m_description;
}

EReturnCode CSkeletonStatesDemux::SetStateProcessor(ESkeletonStateType state, std::shared_ptr<CProcessor> processor)
{
    if (!IsState(state)) {
        VYR_ERROR(s_logger, "Invalid state " << static_cast<int32_t>(state)
                                             << ", unable to set processor in states demux");
        return RC_ERROR;
    }
    // A null processor is accepted and empties the slot; Process then answers RC_MISSING_OBJECT
    // for that state.
    m_stateProcessors[state] = std::move(processor);
    return RC_OK;
}

std::shared_ptr<CProcessor> CSkeletonStatesDemux::GetStateProcessor(ESkeletonStateType state) const
{
    // Null stands for both an invalid state and a valid state with an empty slot.
    return IsState(state) ? m_stateProcessors[state] : nullptr;
}

EReturnCode CSkeletonStatesDemux::GetInput()
{
    m_currentFrameData->FillSkeletonStatesDemuxInput(m_input);
    return RC_OK;
}

EReturnCode CSkeletonStatesDemux::Process()
{
    const ESkeletonStateType state = m_input->m_state;
    if (!IsState(state)) {
        VYR_ERROR(s_logger, "Invalid state " << static_cast<int32_t>(state) << ", unable to continue processing frame "
                                             << m_currentFrameId << " in states demux");
        return RC_ERROR;
    }
    // The local shared pointer keeps the processor alive through ProcessFrame even if its slot is
    // replaced meanwhile.
    const std::shared_ptr<CProcessor> processor = m_stateProcessors[state];
    if (!processor) {
        VYR_ERROR(s_logger, "pointer processor is null. got null processor from demux ( currState="
                                << static_cast<int32_t>(state) << ")");
        return RC_MISSING_OBJECT;
    }
    VYR_TRACE(s_logger, "Running demux's processor for state " << static_cast<int32_t>(state));
    const EReturnCode rc = processor->ProcessFrame(m_currentFrameData);
    // Other non-zero codes, such as a head filter's RC_DID_NOT_PASS, are returned without an error
    // message.
    if (rc == RC_ERROR) {
        VYR_ERROR(s_logger, "Error processing frame " << m_currentFrameId);
    }
    return rc;
}

EReturnCode CSkeletonStatesDemux::UpdateWithOutput()
{
    return RC_OK;
}
