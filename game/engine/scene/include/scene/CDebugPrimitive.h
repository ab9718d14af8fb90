#pragma once
// A frame that shows a box, sphere, cylinder, cone or capsule of one size and colour, drawn in
// the gizmo pass, for marking places and volumes in a scene.
#include <cstdint>

#include "core/CColor.h"
#include "core/ClassMacros.h"
#include "core/Converters.h"
#include "scene/CSceneFrame.h"

namespace brisko {

class IScenePrimitives;

enum EDebugPrimitiveType : int32_t {
    DEBUG_TYPE_BOX = 0,
    DEBUG_TYPE_SPHERE = 1,
    DEBUG_TYPE_CYLINDER = 2,
    DEBUG_TYPE_CONE = 3,
    DEBUG_TYPE_CAPSULE = 4,
};
const CStringConverterEnum& DebugPrimitiveTypeConverter();
const CSerializerEnum& DebugPrimitiveTypeSerializer();

class CDebugPrimitive : public CSceneFrame {
    BRISKO_REFLECTED_CLASS(CDebugPrimitive, CSceneFrame)
public:
    CDebugPrimitive() { BRISKO_CONSTRUCT_CLASS(); }

    Result RenderGizmos() override { return Draw(); }
    float GetPickDistance3d(const CRay& ray, float bestDistance) override;
    Result Draw();

    CColor GetColor() const { return m_color; }
    void SetColor(CColor v) { m_color = v; }
    float GetSize() const { return m_size; }
    void SetSize(float v) { m_size = v; }
    EDebugPrimitiveType GetType() const { return m_type; }
    void SetType(EDebugPrimitiveType v) { m_type = v; }

private:
    // Draws the shape with a variant: 0 solid, 1 wire overlay, 2 pick.
    void DrawShape(IScenePrimitives* draw, uint32_t variant);

    CColor m_color{0.5f, 0.5f, 0.5f, 1.0f};
    float m_size = 0.0f;
    EDebugPrimitiveType m_type = DEBUG_TYPE_BOX;
};

}  // namespace brisko
