#pragma once
// WAIT, the state every start begins in: ten frames in which the state's own flicker processor
// measures the lighting's flicker and sets the input preparator's flicker stabilisation, while
// the second stage only hands each frame to the callback.
#include <string>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "engine/CSkeletonState.h"

class VYR3D_SKELETON_API CInitialWaitState : public CSkeletonState {
public:
    explicit CInitialWaitState(std::string description = "CInitialWaitState");
    CInitialWaitState(const CInitialWaitState&) = default;
    CInitialWaitState& operator=(const CInitialWaitState&) = default;
    ~CInitialWaitState() override;

    // The flicker processor, then the frame counter; then the shared set-up of every state.
    EReturnCode Init() override;

protected:
    EReturnCode SetDemuxProcessorGroup() override;

private:
    static ILoggerPointer s_logger;
};
