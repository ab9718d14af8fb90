#pragma once
// The shared initialisation of the states' second groups: their own and registry members, then
// the group's initialisation, with the messages each group gives in its own name.
#include <initializer_list>
#include <string>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "engine/EStateCommonProcessors.h"
#include "framework/CProcessorGroup.h"

class VYR3D_SKELETON_API CSecondProcessorGroup : public CProcessorGroup {
public:
    using CProcessorGroup::CProcessorGroup;

protected:
    // -4 when already initialised; -5 when a registry member is missing (an empty member would be
    // called on every frame); otherwise the group's initialisation.
    EReturnCode InitMembers(ProcessorList own, std::initializer_list<EStateCommonProcessors> first,
                            std::initializer_list<EStateCommonProcessors> mustRun, const ILoggerPointer& logger,
                            const std::string& className);
};
