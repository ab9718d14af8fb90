#pragma once
// The scene node of one skeleton bone of a mesh instance, named after the bone, child of its
// parent bone's node; hidden from creation on.
#include "core/ClassMacros.h"
#include "scene/CSceneFrame.h"

namespace brisko {

class CBone : public CSceneFrame {
    BRISKO_REFLECTED_CLASS(CBone, CSceneFrame)
public:
    CBone() { BRISKO_CONSTRUCT_CLASS(); }

    Result Initialize() override;
    // Lines from this bone to each child bone.
    Result RenderGizmos() override;
    float GetPickDistance3d(const CRay& ray, float bestDistance) override;
};

}  // namespace brisko
