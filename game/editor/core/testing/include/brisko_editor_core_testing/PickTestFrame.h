#pragma once
// A scene frame that the editor's tests can pick: rays passing close to its position hit it.
#include "core/CAxisAlignedBox.h"
#include "scene/CSceneFrame.h"
#include "toolkit/CViewportWindow.h"

namespace brisko::test {

// A frame hit by rays that pass within `radius` of its world position.
class CPickTestFrame : public CSceneFrame {
public:
    float GetPickDistance3d(const CRay& ray, float best) override {
        const CVector3 p = GetWorldMatrix().GetTranslation();
        const CVector3 d = ray.direction.Normalized();
        const CVector3 to = p - ray.origin;
        const float t = to.x * d.x + to.y * d.y + to.z * d.z;
        if (t < 0.0f) return kPickMiss;
        const CVector3 closest = ray.origin + d * t;
        const float miss = (closest - p).Length();
        return miss <= radius && t < best ? t : kPickMiss;
    }
    float radius = 0.5f;
};

// These frames draw nothing into the viewport's identity image: while one of these lives,
// rectangle selection goes by the frames' projected positions.
class WithoutIdentityImage {
public:
    WithoutIdentityImage() : m_saved(GetViewportIdentitySource()) { GetViewportIdentitySource() = {nullptr, nullptr}; }
    ~WithoutIdentityImage() { GetViewportIdentitySource() = m_saved; }
    WithoutIdentityImage(const WithoutIdentityImage&) = delete;
    WithoutIdentityImage& operator=(const WithoutIdentityImage&) = delete;

private:
    ViewportIdentitySource m_saved;
};

}  // namespace brisko::test
