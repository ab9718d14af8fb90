#pragma once
// Base of the four skeleton states. A state is the first stage of a frame: a processor group
// whose must-run list ends with the hand-over to the second stage (the states demultiplexer, or
// the threaded processor that runs it on the engine's worker). Each state registers its own
// second group with the demultiplexer.
#include <string>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "framework/CProcessorGroup.h"

class VYR3D_SKELETON_API CSkeletonState : public CProcessorGroup {
public:
    explicit CSkeletonState(std::string description);
    CSkeletonState(const CSkeletonState&) = default;
    CSkeletonState& operator=(const CSkeletonState&) = default;
    ~CSkeletonState() override;

    // Appends the hand-over, registers the second group, then initialises the group.
    EReturnCode Init() override;

protected:
    // Registers the state's second group with the demultiplexer.
    virtual EReturnCode SetDemuxProcessorGroup() = 0;

private:
    static ILoggerPointer s_logger;
};
