#pragma once
// STEADY's second stage: the head check, the second pipeline group and the 3D builder, then
// always the warning manager, the encoder and the manager updater.
#include <string>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "engine/CSecondProcessorGroup.h"

class VYR3D_SKELETON_API CSteadyStateSecondProcessorGroup : public CSecondProcessorGroup {
public:
    CSteadyStateSecondProcessorGroup();
    CSteadyStateSecondProcessorGroup(const CSteadyStateSecondProcessorGroup&) = default;
    CSteadyStateSecondProcessorGroup& operator=(const CSteadyStateSecondProcessorGroup&) = default;
    ~CSteadyStateSecondProcessorGroup() override;

    EReturnCode Init() override;

private:
    static ILoggerPointer s_logger;
};
