#pragma once
#include "framework/SkeletonExport.h"
#include "infra/CBasicElement.h"

// Measurements of an arm from the limb path finder; -1 when unset.
class VYR3D_SKELETON_API CLimbMetadata : public CBasicElement {
public:
    CLimbMetadata(uint32_t frameId = kUnstamped, uint32_t timestamp = kUnstamped);
    CLimbMetadata(const CLimbMetadata&) = default;
    CLimbMetadata& operator=(const CLimbMetadata&) = default;
    ~CLimbMetadata() override;

    void Reset();

    int32_t m_upperDirection;
    int32_t m_lowerDirection;
    int32_t m_upperLength;
    int32_t m_lowerLength;
    int32_t m_score;
};
