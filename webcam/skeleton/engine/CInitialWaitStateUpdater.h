#pragma once
// Counts WAIT's frames and reports WAIT complete from the tenth on.
#include <cstdint>
#include <string>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "engine/CSkeletonStateUpdater.h"
#include "framework/CProcessor.h"

class VYR3D_SKELETON_API CInitialWaitStateUpdater : public CSkeletonStateUpdater, public CProcessor {
public:
    static constexpr uint32_t kFramesToWait = 10;

    explicit CInitialWaitStateUpdater(std::string description = "CInitialWaitStateUpdater");
    CInitialWaitStateUpdater(const CInitialWaitStateUpdater&) = default;
    CInitialWaitStateUpdater& operator=(const CInitialWaitStateUpdater&) = default;
    ~CInitialWaitStateUpdater() override;

    EReturnCode Reset() override;
    EReturnCode Process() override;
    EReturnCode GetInput() override;
    EReturnCode UpdateWithOutput() override;

    uint32_t FrameCounter() const { return m_frameCounter; }

private:
    uint32_t m_frameCounter = 0;   // never reset: a new WAIT object starts again

    static ILoggerPointer s_logger;
};
