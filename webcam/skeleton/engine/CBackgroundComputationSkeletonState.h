#pragma once
// BACKGROUND, the state after WAIT: each frame is prepared, the head tracked and the empty scene
// learnt by the foreground extractor, until the background is ready or thirty frames passed.
#include <memory>
#include <string>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "engine/CSkeletonState.h"

class VYR3D_SKELETON_API CBackgroundComputationSkeletonState : public CSkeletonState {
public:
    explicit CBackgroundComputationSkeletonState(std::string description = "CBackgroundComputationSkeletonState");
    CBackgroundComputationSkeletonState(const CBackgroundComputationSkeletonState&) = default;
    CBackgroundComputationSkeletonState& operator=(const CBackgroundComputationSkeletonState&) = default;
    ~CBackgroundComputationSkeletonState() override;

    // The three shared processors, the updater, then the shared set-up of every state.
    EReturnCode Init() override;
    // Preparator, head tracker and extractor, then the updater and the hand-over; returns the
    // preparator's or the extractor's code.
    EReturnCode Process() override;

protected:
    EReturnCode SetDemuxProcessorGroup() override;

    std::shared_ptr<CProcessor> m_inputImagesPreparator;
    std::shared_ptr<CProcessor> m_headTracker;
    std::shared_ptr<CProcessor> m_foregroundExtractor;

private:
    static ILoggerPointer s_logger;
};
