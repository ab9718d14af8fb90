#pragma once
#include "framework/SkeletonExport.h"
#include "framework/model/SkeletonTypes.h"
#include "infra/CBasicElement.h"
#include "osutils/CPoint3D.h"

// One 3D point per joint, in the joint order; (-1, -1, -1) when unset.
class VYR3D_SKELETON_API CSkeleton3D : public CBasicElement {
public:
    CSkeleton3D(uint32_t frameId = kUnstamped, uint32_t timestamp = kUnstamped);
    CSkeleton3D(const CSkeleton3D&) = default;
    CSkeleton3D& operator=(const CSkeleton3D&) = default;
    ~CSkeleton3D() override;

    void Set(const CPoint3D (&joints)[kNumberOfJoints]);

    CPoint3D m_joints[kNumberOfJoints];
};
