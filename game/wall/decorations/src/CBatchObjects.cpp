/*
 * Draws one mesh instance many times, once for each world matrix in m_instances, inside a single
 * begin and end of one shader effect. The mesh instance and the effect are references set from
 * outside, and Render does nothing until both are present.
 */
#include "decorations/CBatchObjects.h"

#include "core/PropertyRegistration.h"
#include "core/ResultCodes.h"
#include "render/CRenderer.h"
#include "render/CShaderEffect.h"
#include "sceneobjects/CMeshInstance.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CBatchObjects, CSceneFrame, false)

void CBatchObjects::RegisterProperties(CClassInfo* ci) {
    using C = CBatchObjects;
    // Both references are marked as not saved, so they have to be set again at run time before
    // Render draws.
    RegisterPointerProperty<CMeshInstance, C>(ci, "MeshInstance", "CMeshInstance", &C::m_meshInstance,
                                              &C::GetMeshInstance, &C::SetMeshInstance, &C::SetMeshInstance)
        ->SetSaved(false);
    RegisterPointerProperty<CShaderEffect, C>(ci, "ShaderEffect", "CShaderEffect", &C::m_shaderEffect,
                                              &C::GetShaderEffect, &C::SetShaderEffect, &C::SetShaderEffect)
        ->SetSaved(false);
}

CBatchObjects::~CBatchObjects() {
    m_meshInstance.Reset();
    m_shaderEffect.Reset();
}

CMeshInstance* CBatchObjects::GetMeshInstance() const { return static_cast<CMeshInstance*>(m_meshInstance.Get()); }
void CBatchObjects::SetMeshInstance(CMeshInstance* instance) { m_meshInstance.Set(instance); }
CShaderEffect* CBatchObjects::GetShaderEffect() const { return static_cast<CShaderEffect*>(m_shaderEffect.Get()); }
void CBatchObjects::SetShaderEffect(CShaderEffect* effect) { m_shaderEffect.Set(effect); }

// Empties the matrix list and leaves the scene tree before the base class shuts down. Whatever
// failure code the base returns is reduced to kGenericFailure.
Result CBatchObjects::Uninitialize() {
    m_instances.clear();
    RemoveAllChildren();
    if (CSceneNode* parent = GetParent()) parent->RemoveChild(this);
    return Failed(CSceneFrame::Uninitialize()) ? kGenericFailure : kOk;
}

Result CBatchObjects::Render() {
    CMeshInstance* instance = GetMeshInstance();
    CShaderEffect* effect = GetShaderEffect();
    if (!instance || !effect) return kOk;
    CRenderer* renderer = CRenderer::Get();
    // One effect begin and one pass for the whole list.
    effect->Begin();
    effect->BeginPass(0);
    for (const CMatrix& world : m_instances) {
        // The order matters: the matrix is set first, so that the parameters applied next and the
        // draw after them belong to this entry.
        if (renderer) renderer->SetWorldMatrix(world);
        effect->ApplyParameters();
        instance->DrawWithCurrentEffect();
    }
    effect->EndPass();
    effect->End();
    return kOk;
}

}  // namespace brisko
