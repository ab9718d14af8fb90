/*
 * Builds the view and projection matrices for a light's shadow map from its world matrix, cone
 * angle and clip distances, and returns false with both left as identity when those values give no
 * usable projection.
 */
#include "pipeline/ShadowMatrices.h"

#include <cmath>

#include "core/CVector3.h"
#include "scene/CSceneLight.h"

namespace brisko {

bool ComputeLightShadowMatrices(CSceneLight* light, CMatrix& view, CMatrix& projection) {
    view = CMatrix::Identity();
    projection = CMatrix::Identity();
    if (!light) return false;
    const CMatrix& world = light->GetWorldMatrix();
    const CVector3 eye = world.GetTranslation();
    CVector3 forward = world.GetAxis(2);
    const float fov = 2.0f * light->GetConeAngle() * light->GetShadowFocusFactor();
    const float nearPlane = light->GetShadowNearClipDistance();
    const float farPlane = light->GetShadowFarClipDistance();
    constexpr float kPi = 3.14159265358979f;
    // Written as negated comparisons so that NaN, which fails every comparison, is rejected too.
    // It also keeps the divisions by far minus near below away from zero.
    if (!(fov > 0.0f && fov < kPi) || !(nearPlane > 0.0f) || !(nearPlane < farPlane) || !std::isfinite(farPlane))
        return false;
    const float length = std::sqrt(forward.x * forward.x + forward.y * forward.y + forward.z * forward.z);
    if (!(length > 0.0f) || !std::isfinite(length)) return false;
    // Up (0, 1, 0) unless the light points along the Y axis, where the look-at degenerates.
    const CVector3 up = std::fabs(forward.y) / length > 0.999f ? CVector3(0.0f, 0.0f, 1.0f) : CVector3(0.0f, 1.0f, 0.0f);
    view.BuildViewMatrix(eye, eye + forward, up);
    const float f = 1.0f / std::tan(fov / 2.0f);
    projection = CMatrix();
    projection.m[0][0] = f;
    projection.m[1][1] = f;
    // With w equal to z, depth near maps to 0 and depth far maps to 1 after the divide.
    projection.m[2][2] = farPlane / (farPlane - nearPlane);
    projection.m[2][3] = 1.0f;
    projection.m[3][2] = -nearPlane * farPlane / (farPlane - nearPlane);
    return true;
}

}  // namespace brisko
