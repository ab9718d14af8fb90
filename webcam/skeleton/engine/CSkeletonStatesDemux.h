#pragma once
// The second stage's entry: runs, for each frame, the processor group that the frame's state
// registered with it.
#include <memory>
#include <vector>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "framework/CProcessor.h"
#include "framework/model/SkeletonTypes.h"
#include "framework/records/SkeletonRecords.h"

class VYR3D_SKELETON_API CSkeletonStatesDemux : public CProcessor {
public:
    CSkeletonStatesDemux();
    // Copies share the four entries and get an input record of their own.
    CSkeletonStatesDemux(const CSkeletonStatesDemux& other);
    CSkeletonStatesDemux& operator=(const CSkeletonStatesDemux& other);
    ~CSkeletonStatesDemux() override;

    EReturnCode Reset() override;
    std::string Description() override;
    EReturnCode Process() override;
    EReturnCode GetInput() override;
    EReturnCode UpdateWithOutput() override;

    // Replaces the state's entry; -2 for a state outside 0 .. 3.
    EReturnCode SetStateProcessor(ESkeletonStateType state, std::shared_ptr<CProcessor> processor);
    std::shared_ptr<CProcessor> GetStateProcessor(ESkeletonStateType state) const;

private:
    std::vector<std::shared_ptr<CProcessor>> m_stateProcessors;
    std::shared_ptr<CSkeletonStatesDemuxInput> m_input;

    static ILoggerPointer s_logger;
};
