#pragma once
#include "framework/SkeletonExport.h"
#include "infra/CBasicElement.h"
#include "osutils/CPointf.h"

// The tracked head, in pixels of the 640 x 480 image.
class VYR3D_SKELETON_API CHead : public CBasicElement {
public:
    static constexpr float kUnknownAttitude = -9999.0f;

    CHead();
    CHead(uint32_t frameId, uint32_t timestamp);
    CHead(const CHead&) = default;
    CHead& operator=(const CHead&) = default;
    ~CHead() override;

    // Marks the head as unknown; the stamps stay.
    void Init();

    CPointf m_pos;
    float m_attitude;
    float m_halfWidth;   // 0: no head size known
    float m_halfHeight;
};
