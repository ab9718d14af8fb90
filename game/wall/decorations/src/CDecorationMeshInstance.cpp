/*
 * A mesh instance with its own white and black colours, which it writes into the first effect of
 * its shader group just before drawing.
 */
#include "decorations/CDecorationMeshInstance.h"

#include "core/ResultCodes.h"
#include "render/CShaderEffect.h"
#include "render/CShaderGroup.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CDecorationMeshInstance, CMeshInstance, false)
void CDecorationMeshInstance::RegisterProperties(CClassInfo*) {}

// Returns the group's first shader if it is an effect with both colour parameters, otherwise null,
// in which case ApplyColors writes nothing.
CShaderEffect* ColorEffectOf(CShaderGroup* group) {
    if (!group || group->GetShaderCount() < 1) return nullptr;
    CShader* first = group->GetShader(0);
    CBaseClass* kind = first ? first->IsKindOf("CShaderEffect") : nullptr;
    if (!kind) return nullptr;
    auto* effect = static_cast<CShaderEffect*>(kind);
    if (!effect->HasParameter("WhiteColor") || !effect->HasParameter("BlackColor")) return nullptr;
    return effect;
}

Result CDecorationMeshInstance::Initialize() {
    if (Failed(CMeshInstance::Initialize())) return kGenericFailure;
    // Overwrites colours set before initialisation, so callers set theirs afterwards.
    m_white = CColor::White();
    m_black = CColor::Black();
    return kOk;
}

Result CDecorationMeshInstance::Uninitialize() { return CMeshInstance::Uninitialize(); }

void CDecorationMeshInstance::ApplyColors() {
    if (CShaderEffect* effect = ColorEffectOf(GetShaderGroup())) {
        const float white[4] = {m_white.r, m_white.g, m_white.b, m_white.a};
        const float black[4] = {m_black.r, m_black.g, m_black.b, m_black.a};
        effect->SetVectorByName("WhiteColor", white);
        effect->SetVectorByName("BlackColor", black);
    }
}

Result CDecorationMeshInstance::Render() {
    // Must come before the base class draws, or the mesh would use whatever colours the effect
    // held before.
    ApplyColors();
    return CMeshInstance::Render();
}

}  // namespace brisko
