#pragma once
// STEADY, the state the engine stays in after calibration: every frame is tracked. The first
// stage prepares the images, tracks the head, extracts the foreground and runs the first pipeline
// group; the second stage builds the 2D and 3D skeletons and delivers the frame.
#include <string>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "engine/CSkeletonState.h"

class VYR3D_SKELETON_API CSteadySkeletonState : public CSkeletonState {
public:
    explicit CSteadySkeletonState(std::string description = "CSteadySkeletonState");
    CSteadySkeletonState(const CSteadySkeletonState&) = default;
    CSteadySkeletonState& operator=(const CSteadySkeletonState&) = default;
    ~CSteadySkeletonState() override;

    EReturnCode Init() override;
    // The first list's code when not 0, else the must-run list's.
    EReturnCode Process() override;

protected:
    EReturnCode SetDemuxProcessorGroup() override;

private:
    static ILoggerPointer s_logger;
};
