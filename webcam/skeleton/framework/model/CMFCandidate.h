#pragma once
#include <memory>

#include "framework/SkeletonExport.h"
#include "framework/model/CImageROIRotationData.h"
#include "infra/CBasicElement.h"
#include "osutils/CPoint.h"

// A candidate position of the palm tracker; candidates rank by smallest cost. Copies share
// the patch geometry.
class VYR3D_SKELETON_API CMFCandidate : public CBasicElement {
public:
    CMFCandidate(uint32_t frameId = kUnstamped, uint32_t timestamp = kUnstamped);
    CMFCandidate(const CMFCandidate&) = default;
    CMFCandidate& operator=(const CMFCandidate&) = default;
    ~CMFCandidate() override;

    // The defaults, then the patch geometry's own.
    void Init();

    int32_t m_cost;
    int32_t m_y;
    int32_t m_x;
    int32_t m_roiY;
    int32_t m_roiX;
    int32_t m_binValue;
    int32_t m_binIndex;
    std::shared_ptr<CImageROIRotationData> m_roiRotation;
    int32_t m_auxIds[2];
    CPoint m_auxPointsA[2];
    CPoint m_auxPointsB[2];
    CPoint m_auxPointsC[2];
    int32_t m_auxValues[2];
};
