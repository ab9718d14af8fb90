#pragma once
// STEADY's head check: a frame without a head loses its skeletons and stops the rest of its list,
// so it is still encoded and delivered with the encoder's placeholder joints.
#include <memory>
#include <string>

#include "framework/CProcessor.h"
#include "framework/records/SkeletonRecords.h"

class VYR3D_SKELETON_API CSteadyStateHeadFilter : public CProcessor {
public:
    explicit CSteadyStateHeadFilter(std::string description = "CSteadyStateHeadFilter");
    CSteadyStateHeadFilter(const CSteadyStateHeadFilter&) = default;
    CSteadyStateHeadFilter& operator=(const CSteadyStateHeadFilter&) = default;
    ~CSteadyStateHeadFilter() override;

    EReturnCode Reset() override { return RC_OK; }
    // 0 with a head; otherwise empties the frame's skeletons and answers -3.
    EReturnCode Process() override;
    EReturnCode GetInput() override;
    EReturnCode UpdateWithOutput() override { return RC_OK; }

private:
    std::shared_ptr<CSteadyStateHeadFilterInput> m_input;
};
