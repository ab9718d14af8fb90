#pragma once
// WAIT's second stage: the manager updater alone, so every WAIT frame reaches the callback
// without a skeleton.
#include <string>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "framework/CProcessorGroup.h"

class VYR3D_SKELETON_API CInitialWaitSecondProcessorGroup : public CProcessorGroup {
public:
    explicit CInitialWaitSecondProcessorGroup(std::string description = "InitialWaitSecondProcessorGroup");
    CInitialWaitSecondProcessorGroup(const CInitialWaitSecondProcessorGroup&) = default;
    CInitialWaitSecondProcessorGroup& operator=(const CInitialWaitSecondProcessorGroup&) = default;
    ~CInitialWaitSecondProcessorGroup() override;

    // Takes the registry's manager updater into the must-run list; -4 when already initialised.
    EReturnCode Init() override;

private:
    static ILoggerPointer s_logger;
};
