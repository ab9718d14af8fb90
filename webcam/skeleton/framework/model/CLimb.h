#pragma once
#include <memory>

#include "framework/SkeletonExport.h"
#include "framework/model/CBone.h"
#include "infra/CBasicElement.h"

// An arm: shoulder to elbow (upper), elbow to hand (lower).
class VYR3D_SKELETON_API CLimb : public CBasicElement {
public:
    // Two new bones, all ends (-1, -1).
    CLimb(uint32_t frameId, uint32_t timestamp);
    // Two new bones, all ends (v, v).
    CLimb(uint32_t frameId, uint32_t timestamp, int v);
    // Shares the given bones.
    CLimb(uint32_t frameId, uint32_t timestamp, std::shared_ptr<CBone> upper, std::shared_ptr<CBone> lower,
          int score);
    // A copy has bones of its own; assignment copies the ends into the existing bones.
    CLimb(const CLimb& other);
    CLimb& operator=(const CLimb& other);
    ~CLimb() override;

    // No end point is (-1, -1).
    bool IsValid() const;
    void Reset();
    void ResetLower();
    // Copies the other limb's four ends and score into this limb's own bones.
    void Set(std::shared_ptr<CLimb> other);

    std::shared_ptr<CBone> m_upper;
    std::shared_ptr<CBone> m_lower;
    int32_t m_score = 0;

private:
    void InternalSet(const CLimb& other);
};
