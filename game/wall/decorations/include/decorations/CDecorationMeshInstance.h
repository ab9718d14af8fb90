#pragma once
// The mesh node of a decoration: hands the decoration's two tint colours to the first shader
// of its group before drawing.
#include "core/CColor.h"
#include "sceneobjects/CMeshInstance.h"

namespace brisko {

class CDecorationMeshInstance : public CMeshInstance {
    BRISKO_REFLECTED_CLASS(CDecorationMeshInstance, CMeshInstance)
public:
    CDecorationMeshInstance() { BRISKO_CONSTRUCT_CLASS(); }

    Result Initialize() override;
    Result Uninitialize() override;
    Result Render() override;
    // Sets "WhiteColor" and "BlackColor" on the first shader when it is an effect with both.
    void ApplyColors();

    const CColor& GetWhiteColor() const { return m_white; }
    void SetWhiteColor(const CColor& c) { m_white = c; }
    const CColor& GetBlackColor() const { return m_black; }
    void SetBlackColor(const CColor& c) { m_black = c; }

private:
    CColor m_white{0.0f, 0.0f, 0.0f, 0.0f};
    CColor m_black{0.0f, 0.0f, 0.0f, 0.0f};
};

// The first shader of the group when it is an effect with both colour parameters, else null.
class CShaderEffect;
class CShaderGroup;
CShaderEffect* ColorEffectOf(CShaderGroup* group);

}  // namespace brisko
