#pragma once
// BACKGROUND's second stage: warning manager, skeleton encoder and manager updater.
#include <string>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "framework/CProcessorGroup.h"

class VYR3D_SKELETON_API CBackgroundComputationSecondProcessorGroup : public CProcessorGroup {
public:
    explicit CBackgroundComputationSecondProcessorGroup(
        std::string description = "BackgroundComputationSecondProcessorGroup");
    CBackgroundComputationSecondProcessorGroup(const CBackgroundComputationSecondProcessorGroup&) = default;
    CBackgroundComputationSecondProcessorGroup& operator=(const CBackgroundComputationSecondProcessorGroup&) = default;
    ~CBackgroundComputationSecondProcessorGroup() override;

    // Takes registry members 17, 18 and 19 into the must-run list; -4 when already initialised.
    EReturnCode Init() override;

private:
    static ILoggerPointer s_logger;
};
