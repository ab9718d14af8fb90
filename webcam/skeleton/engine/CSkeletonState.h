#pragma once
// Base of the four skeleton states. A state is the first stage of a frame: a processor group
// whose must-run list ends with the hand-over to the second stage (the states demultiplexer, or
// the threaded processor that runs it on the engine's worker). Each state registers its own
// second group with the demultiplexer.
#include <memory>
#include <string>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "framework/CProcessorGroup.h"
#include "framework/model/SkeletonTypes.h"

class VYR3D_SKELETON_API CSkeletonState : public CProcessorGroup {
public:
    explicit CSkeletonState(std::string description);
    CSkeletonState(const CSkeletonState&) = default;
    CSkeletonState& operator=(const CSkeletonState&) = default;
    ~CSkeletonState() override;

    // Appends the hand-over, registers the second group, then initialises the group.
    EReturnCode Init() override;
    // Hands a frame straight to the second stage, as the end of the first stage does; -5 before Init.
    EReturnCode HandOver(const std::shared_ptr<CFrameData>& frame);

protected:
    // Registers the state's second group with the demultiplexer.
    virtual EReturnCode SetDemuxProcessorGroup() = 0;
    // The common part of SetDemuxProcessorGroup: -5 (logged to `logger` under `where`) when the
    // registry has no demultiplexer; otherwise initialises the group (its result is not used:
    // it is registered all the same) and registers it for `state`.
    static EReturnCode RegisterSecondGroup(ESkeletonStateType state, const std::shared_ptr<CProcessorGroup>& group,
                                           const ILoggerPointer& logger, const char* where);

private:
    std::shared_ptr<CProcessor> m_handOver;

    static ILoggerPointer s_logger;
};
