/*
 * Draws one simple coloured shape at a scene frame and tests pick rays against that same shape.
 * Draw and GetPickDistance3d both set the world matrix and then call DrawShape, passing a variant
 * that selects solid, wire or pick mode, so the picked shape follows the drawn one.
 */
#include "scene/CDebugPrimitive.h"

#include "core/PropertyRegistration.h"
#include "scene/IScenePrimitives.h"

namespace brisko {

const CStringConverterEnum& DebugPrimitiveTypeConverter() {
    static const CStringConverterEnum c("DEBUG_TYPE_", {{"DEBUG_TYPE_BOX", DEBUG_TYPE_BOX},
                                                        {"DEBUG_TYPE_SPHERE", DEBUG_TYPE_SPHERE},
                                                        {"DEBUG_TYPE_CYLINDER", DEBUG_TYPE_CYLINDER},
                                                        {"DEBUG_TYPE_CONE", DEBUG_TYPE_CONE},
                                                        {"DEBUG_TYPE_CAPSULE", DEBUG_TYPE_CAPSULE}});
    return c;
}
const CSerializerEnum& DebugPrimitiveTypeSerializer() {
    static const CSerializerEnum s(DebugPrimitiveTypeConverter());
    return s;
}

BRISKO_IMPLEMENT_CLASS(CDebugPrimitive, CSceneFrame, false)

void CDebugPrimitive::RegisterProperties(CClassInfo* ci) {
    using C = CDebugPrimitive;
    RegisterValueProperty<CColor, C>(ci, "Color", &C::GetColor, nullptr, &C::SetColor, CColor(1.0f, 1.0f, 1.0f, 1.0f));
    RegisterValueProperty<float, C>(ci, "Size", &C::GetSize, nullptr, &C::SetSize, 1.0f)->SetRange(0.25f, 5.0f, 0.05f);
    RegisterEnumProperty<EDebugPrimitiveType, C>(ci, "Type", "EDebugPrimitiveType", DebugPrimitiveTypeConverter(),
                                                 DebugPrimitiveTypeSerializer(), &C::GetType, nullptr, &C::SetType,
                                                 DEBUG_TYPE_BOX);
}

// Sizes are in the frame's local space, so the caller must set the world matrix first. With size 1
// the box runs from -1 to 1 on each axis, and the cylinder is 2 high with radius 1.
void CDebugPrimitive::DrawShape(IScenePrimitives* draw, uint32_t variant) {
    const float s = m_size;
    switch (m_type) {
    case DEBUG_TYPE_BOX: draw->DrawBox(CVector3(-s, -s, -s), CVector3(s, s, s), variant); break;
    case DEBUG_TYPE_SPHERE: draw->DrawSphere(s, variant); break;
    case DEBUG_TYPE_CYLINDER: draw->DrawCylinder(2.0f * s, s, s, 4 + variant); break;
    case DEBUG_TYPE_CONE: {
        // Base on the frame's origin, apex at z = 2s: the centred shape moved up by s.
        CMatrix shifted = GetWorldMatrix();
        // Using the frame's own z axis makes the shift follow its rotation. With size 1.5 and no
        // rotation the origin moves up by 1.5, and the cone of height 3 spans z 0 to 3.
        const CVector3 z = shifted.GetAxis(2);
        shifted.m[3][0] += z.x * s;
        shifted.m[3][1] += z.y * s;
        shifted.m[3][2] += z.z * s;
        draw->SetWorldMatrix(shifted);
        draw->DrawCylinder(2.0f * s, s, 0.0f, 4 + variant);
        // Put the unshifted matrix back, because the primitives object is shared and keeps its
        // state between calls.
        draw->SetWorldMatrix(GetWorldMatrix());
        break;
    }
    // Half the cylinder's dimensions: size 1 gives height 1 and radius 0.5.
    case DEBUG_TYPE_CAPSULE: draw->DrawCylinder(s, s / 2.0f, s / 2.0f, 8 + variant); break;
    default: break;
    }
}

Result CDebugPrimitive::Draw() {
    IScenePrimitives* draw = GetScenePrimitives();
    if (!draw) return kOk;
    draw->SetWorldMatrix(GetWorldMatrix());
    draw->SetColor(m_color);
    DrawShape(draw, 0);
    // Selection adds a second pass over the solid shape, in white wire.
    if (IsSelected()) {
        draw->SetColor(CColor::White());
        DrawShape(draw, kDrawWire);
    }
    draw->SetColor(CColor::White());
    return kOk;
}

float CDebugPrimitive::GetPickDistance3d(const CRay& ray, float bestDistance) {
    IScenePrimitives* draw = GetScenePrimitives();
    if (!draw) return kPickMiss;
    draw->SetWorldMatrix(GetWorldMatrix());
    // The test must be open before the shape is submitted, and the distance is read after it.
    draw->BeginPickTest(ray, bestDistance);
    DrawShape(draw, kDrawPick);
    return draw->GetPickDistance();
}

}  // namespace brisko
