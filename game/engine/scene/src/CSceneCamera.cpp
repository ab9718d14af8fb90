/*
 * Makes a scene frame act as a camera that registers itself with the camera manager and can be
 * seen and picked in the editor. Initialize adds it to the manager and Uninitialize takes it out
 * again. The gizmo is a small lens and body model, drawn through DrawCameraModel for both display
 * and picking, and a selected camera also shows its view frustum.
 */
#include "scene/CSceneCamera.h"

#include "core/MathFunctions.h"
#include "core/PropertyRegistration.h"
#include "scene/CCameraManager.h"
#include "scene/IScenePrimitives.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CSceneCamera, CSceneFrame, false)

void CSceneCamera::RegisterProperties(CClassInfo* ci) {
    using FloatGetter = float (CSceneCamera::*)() const;
    using FloatSetter = void (CSceneCamera::*)(float);
    CPropertyInfo* p = RegisterValueProperty<float, CSceneCamera>(ci, "FOV", FloatGetter(&CSceneCamera::GetFOV), nullptr,
                                                                  FloatSetter(&CSceneCamera::SetFOV), 0.7853982f);
    // The value is held in radians and shown in degrees: the default is 45 degrees, and the slider
    // moves in steps of one degree.
    p->SetRange(0.0f, 6.2831855f, 0.0174533f);
    p->SetDisplayUnit(kUnitDegrees);
}

Result CSceneCamera::Initialize() {
    if (Failed(CSceneFrame::Initialize())) return kGenericFailure;
    // Registered only after the base has succeeded, so a camera that failed to start is not
    // listed. Instance does not create a manager, so without one the camera simply stays
    // unregistered.
    if (CCameraManager* manager = CCameraManager::Instance()) manager->AddCamera(this);
    return kOk;
}

Result CSceneCamera::Uninitialize() {
    // Leave the manager's list before the base class shuts down.
    if (CCameraManager* manager = CCameraManager::Instance()) manager->RemoveCamera(this);
    return CSceneFrame::Uninitialize();
}

void CSceneCamera::DrawCameraModel(const CColor& colour, bool highlighted, bool pick) {
    IScenePrimitives* draw = GetScenePrimitives();
    if (!draw) return;
    const uint32_t mode = kDrawClosedEnds | (highlighted ? kDrawWire : 0u) | (pick ? kDrawPick : 0u);
    const CMatrix& world = GetWorldMatrix();
    CMatrix lens;
    lens.SetTranslation(CVector3(0, 0, -0.3f));
    // The offset is applied before the world matrix, so the lens sits 0.3 behind the camera along
    // its own z axis however it is turned.
    lens *= world;
    draw->SetWorldMatrix(lens);
    draw->SetColor(colour);
    draw->DrawCylinder(0.3f, 0.15f, 0.2f, mode);
    CMatrix body;
    body.SetTranslation(CVector3(0, 0, -0.45f));
    // Built on the lens matrix, so the offsets add up: the body centre is 0.75 behind the camera.
    body *= lens;
    draw->SetWorldMatrix(body);
    draw->DrawCenteredBox(CVector3(0.4f, 0.4f, 0.6f), mode);
    draw->ResetColor();
}

void CSceneCamera::DrawFrustum(const CColor& colour) {
    IScenePrimitives* draw = GetScenePrimitives();
    if (!draw) return;
    const float t = TanFloat(m_fov / 2.0f);
    // Full width of the view at each plane, which makes the FOV horizontal. At 90 degrees and a
    // near distance of 1, the width is 2.
    const float wn = 2.0f * m_nearPlane * t, wf = 2.0f * m_farPlane * t;
    // Half heights, unlike the full widths above. A width of 2 gives 0.75, so a height of 1.5 and
    // a 4:3 picture.
    const float hn = 0.375f * wn, hf = 0.375f * wf;
    draw->SetWorldMatrix(GetWorldMatrix());
    draw->SetColor(colour);
    const CVector3 nearCorners[4] = {{-wn / 2, -hn, m_nearPlane},
                                     {wn / 2, -hn, m_nearPlane},
                                     {wn / 2, hn, m_nearPlane},
                                     {-wn / 2, hn, m_nearPlane}};
    const CVector3 farCorners[4] = {{-wf / 2, -hf, m_farPlane},
                                    {wf / 2, -hf, m_farPlane},
                                    {wf / 2, hf, m_farPlane},
                                    {-wf / 2, hf, m_farPlane}};
    // The modulo closes each outline by joining corner 3 back to corner 0.
    for (int i = 0; i < 4; ++i) draw->DrawLine(nearCorners[i], nearCorners[(i + 1) % 4], 0);
    for (int i = 0; i < 4; ++i) draw->DrawLine(farCorners[i], farCorners[(i + 1) % 4], 0);
    for (int i = 0; i < 4; ++i) draw->DrawLine(nearCorners[i], farCorners[i], 0);
    draw->ResetColor();
}

Result CSceneCamera::RenderGizmos() {
    DrawCameraModel(CColor::Grey(), false, false);
    if (IsSelected()) {
        DrawCameraModel(CColor::White(), true, false);
        DrawFrustum(CColor::White());
    }
    return CSceneFrame::RenderGizmos();
}

float CSceneCamera::GetPickDistance3d(const CRay& ray, float bestDistance) {
    IScenePrimitives* draw = GetScenePrimitives();
    if (!draw) return kPickMiss;
    draw->BeginPickTest(ray, bestDistance);
    // Sets its own world matrices, so none is needed beforehand. The frustum is not drawn here and
    // cannot be picked.
    DrawCameraModel(CColor::White(), false, true);
    return draw->GetPickDistance();
}

}  // namespace brisko
