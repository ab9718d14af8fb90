/*
 * Declares a processor that carries two things from frame to frame: a count of frames and the
 * latest readiness flag.
 */
#pragma once
// Reports BACKGROUND complete on the first frame whose background is ready, or on its thirtieth.
#include <cstdint>
#include <string>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "engine/CSkeletonStateUpdater.h"
#include "framework/CProcessor.h"

class VYR3D_SKELETON_API CBackgroundComputationSkeletonStateUpdater : public CSkeletonStateUpdater, public CProcessor {
public:
    // Compared with the number of frames already processed, so the limit takes effect on frame 29
    // + 1.
    static constexpr uint32_t kMaxFramesBefore = 29;

    explicit CBackgroundComputationSkeletonStateUpdater(
        std::string description = "CBackgroundComputationSkeletonStateUpdater");
    // A copy goes on from the count reached by its source.
    CBackgroundComputationSkeletonStateUpdater(const CBackgroundComputationSkeletonStateUpdater&) = default;
    CBackgroundComputationSkeletonStateUpdater& operator=(const CBackgroundComputationSkeletonStateUpdater&) = default;
    ~CBackgroundComputationSkeletonStateUpdater() override;

    EReturnCode Reset() override;
    EReturnCode Process() override;
    EReturnCode GetInput() override;
    EReturnCode UpdateWithOutput() override;

    // After Process the current frame is included.
    uint32_t FrameCounter() const { return m_frameCounter; }

private:
    uint32_t m_frameCounter = 0;   // never reset
    // Overwritten by GetInput, so it holds the state of the frame read last.
    bool m_backgroundReady = false;

    static ILoggerPointer s_logger;
};
