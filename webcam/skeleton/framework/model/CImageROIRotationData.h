#pragma once
#include "framework/SkeletonExport.h"
#include "infra/CBasicElement.h"

// The geometry of a rotated square patch cut out of a camera image.
class VYR3D_SKELETON_API CImageROIRotationData : public CBasicElement {
public:
    static constexpr int32_t kNoAngle = -999;

    CImageROIRotationData(uint32_t frameId = kUnstamped, uint32_t timestamp = kUnstamped);
    CImageROIRotationData(const CImageROIRotationData&) = default;
    CImageROIRotationData& operator=(const CImageROIRotationData&) = default;
    ~CImageROIRotationData() override;

    void Init();

    int32_t m_imageWidth;
    int32_t m_imageHeight;
    int32_t m_angle;   // degrees
    int32_t m_centerX;
    int32_t m_centerY;
    int32_t m_roiWidth;
    int32_t m_roiHeight;
};
