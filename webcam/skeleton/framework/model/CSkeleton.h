#pragma once
#include <memory>

#include "framework/SkeletonExport.h"
#include "framework/model/CHead.h"
#include "framework/model/CLimb.h"
#include "infra/CBasicElement.h"
#include "osutils/CPoint.h"

// The 2D skeleton. Copies share the head and the limbs.
class VYR3D_SKELETON_API CSkeleton : public CBasicElement {
public:
    CSkeleton(uint32_t frameId = kUnstamped, uint32_t timestamp = kUnstamped);
    CSkeleton(const CSkeleton&) = default;
    CSkeleton& operator=(const CSkeleton&) = default;
    ~CSkeleton() override;

    // Shares the head and limbs, copies the two points; the shoulder centre stays.
    void Set(std::shared_ptr<CHead> head, std::shared_ptr<CLimb> leftArm, std::shared_ptr<CLimb> rightArm,
             const CPoint& spine, const CPoint& hipCenter);

    std::shared_ptr<CHead> m_head;
    std::shared_ptr<CLimb> m_leftArm;
    std::shared_ptr<CLimb> m_rightArm;
    CPoint m_spine;
    CPoint m_hipCenter;
    CPoint m_shoulderCenter;
};
