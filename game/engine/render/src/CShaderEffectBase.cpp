/*
 * Binds a shader effect asset to a platform effect and carries that effect through reloads, device
 * resets and drawing. Initialisation, a new asset on an initialised object and ReloadEffect all
 * lead to CreateEffect, which builds the effect, applies the technique, refills the technique list
 * and rescans the parameters, in that order. Before initialisation, a new asset or technique name
 * is only stored. Drawing nests BeginPass and EndPass inside Begin and End, and without an effect
 * these four do nothing.
 */
#include "render/CShaderEffectBase.h"

#include <utility>

#include "core/PropertyRegistration.h"
#include "render/CShaderEffectAsset.h"
#include "render/CShaderEffectTechnique.h"
#include "render/RendererHooks.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CShaderEffectBase, CShader, false)

void CShaderEffectBase::RegisterProperties(CClassInfo* ci) {
    using C = CShaderEffectBase;
    RegisterPointerProperty<CShaderEffectAsset, C>(ci, "ShaderEffectAsset", "CShaderEffectAsset", &C::m_asset,
                                                   &C::GetShaderEffectAsset, &C::StoreShaderEffectAsset,
                                                   &C::SetShaderEffectAsset);
    RegisterValueProperty<std::string, C>(ci, "Technique", &C::GetTechnique, &C::StoreTechnique, &C::SetTechnique,
                                          std::string());
    ArrayOperations<C, CShaderEffectTechnique*> techniques;
    techniques.getCount = &C::GetTechniqueCount;
    techniques.getAt = &C::GetTechniqueAt;
    // The list mirrors what ReadTechniques finds in the effect, so it offers no way to add or
    // remove entries and is not saved.
    RegisterArrayProperty<CShaderEffectTechnique*>(ci, "Techniques", techniques, "CShaderEffectTechnique")
        ->SetSaved(false);
    RegisterActionProperty<C>(ci, "Reload", &C::ReloadAction)->SetSaved(false);
}

CShaderEffectBase::CShaderEffectBase() {
    BRISKO_CONSTRUCT_CLASS();
    SetFlag(IsDeviceObjectBit, true);
}

CShaderEffectBase::~CShaderEffectBase() { UninitializeTechniques(); }

CShaderEffectAsset* CShaderEffectBase::GetShaderEffectAsset() const {
    return static_cast<CShaderEffectAsset*>(m_asset.Get());
}

void CShaderEffectBase::StoreShaderEffectAsset(CShaderEffectAsset* asset) {
    // Must run before m_asset changes, because LeaveAsset reaches the old asset through it.
    // Storing the same asset again erases this object and inserts it anew, so it stays registered
    // once.
    LeaveAsset();
    m_asset.Set(asset);
    if (asset) asset->GetObjectSet().insert(this);
}

// References resolved while the object is still being read arrive through this setter too; until
// the object is initialised they are only stored, as the pre-initialisation setter does.
void CShaderEffectBase::SetShaderEffectAsset(CShaderEffectAsset* asset) {
    StoreShaderEffectAsset(asset);
    if (IsInitialized()) CreateEffect(false);
}

void CShaderEffectBase::LeaveAsset() {
    if (CBaseClass* asset = m_asset.Get()) asset->GetObjectSet().erase(this);
}

void CShaderEffectBase::SetTechnique(std::string name) {
    m_technique = std::move(name);
    // Before initialisation the name just waits in m_technique; CreateEffect applies it once the
    // effect exists.
    if (IsInitialized()) m_platform.ApplyTechnique();
}

bool CShaderEffectBase::HasTechnique(const std::string& name) const {
    for (const CShaderEffectTechnique* t : m_techniques)
        if (t && t->GetName() == name) return true;
    return false;
}

CShaderEffectTechnique* CShaderEffectBase::GetTechniqueAt(int32_t index) const {
    return index >= 0 && static_cast<size_t>(index) < m_techniques.size() ? m_techniques[static_cast<size_t>(index)]
                                                                            : nullptr;
}

void CShaderEffectBase::UninitializeTechniques() {
    std::vector<CShaderEffectTechnique*> techniques;
    // The swap empties the member first, so the list holds no technique that is being
    // uninitialised.
    techniques.swap(m_techniques);
    for (CShaderEffectTechnique* t : techniques)
        if (t) t->Uninitialize();
}

Result CShaderEffectBase::Initialize() {
    if (Failed(CShader::Initialize())) return kGenericFailure;
    // The result is ignored on purpose of the return value: a shader whose effect cannot be
    // created still initialises, and drawing with it does nothing.
    CreateEffect(false);
    return kOk;
}

Result CShaderEffectBase::Uninitialize() {
    LeaveAsset();
    ReleaseEffect();
    return Failed(CShader::Uninitialize()) ? kGenericFailure : kOk;
}

Result CShaderEffectBase::CreateDeviceObjects(bool reset) {
    m_platform.OnResetDevice(reset);
    return kOk;
}

Result CShaderEffectBase::ReleaseDeviceObjects(bool reset) {
    m_platform.OnLostDevice(reset);
    return kOk;
}

Result CShaderEffectBase::ReloadEffect() {
    // The asset refreshes its bytes before the effect is built again. Neither result is passed on,
    // so the caller gets kOk even when the old effect stays in place.
    if (CShaderEffectAsset* asset = GetShaderEffectAsset()) asset->Reload();
    CreateEffect(true);
    return kOk;
}

Result CShaderEffectBase::CreateEffect(bool keep) {
    // Without keep the old effect goes first, so a failed Create leaves none. With keep and no
    // asset, the next line returns kOk and the old effect remains.
    if (m_platform.GetEffect() && !keep) ReleaseEffect();
    if (!GetShaderEffectAsset()) return kOk;
    // With keep, a failed compilation leaves the previous effect, its techniques and values.
    if (Failed(m_platform.Create())) return kGenericFailure;
    m_platform.ApplyTechnique();
    // Old technique objects are dropped only after Create has succeeded, and before ReadTechniques
    // fills the list again.
    UninitializeTechniques();
    m_platform.ReadTechniques();
    RescanParameters(keep);
    return kOk;
}

// The technique list keeps its length with null slots until the next CreateEffect.
Result CShaderEffectBase::ReleaseEffect() {
    ClearParameters();
    m_platform.ReleaseEffect();
    // Each slot is nulled before its technique is uninitialised. After a release, a list of 3
    // still has 3 slots: GetTechniqueAt(0) gives nullptr and HasTechnique skips them all.
    for (CShaderEffectTechnique*& t : m_techniques)
        if (CShaderEffectTechnique* gone = std::exchange(t, nullptr)) gone->Uninitialize();
    // Replacing the asset while an effect is live passes through here, so the chosen technique
    // name is lost and has to be set again; a reload with keep retains it.
    m_technique.clear();
    SetTransparent(false);
    return kOk;
}

uint32_t CShaderEffectBase::GetPassCount() { return m_platform.GetPassCount(); }

void CShaderEffectBase::BeginPass(uint32_t pass) {
    if (gfx::Effect* e = m_platform.GetEffect()) e->BeginPass(pass);
}

void CShaderEffectBase::EndPass() {
    if (gfx::Effect* e = m_platform.GetEffect()) e->EndPass();
}

void CShaderEffectBase::Begin() {
    gfx::Effect* e = m_platform.GetEffect();
    if (!e) return;
    // Pending render states are committed before the effect begins; the hook may be unset.
    if (auto commit = GetRendererHooks().commitRenderStates) commit();
    uint32_t passes = 0;
    // The pass count written here is dropped; callers ask GetPassCount instead.
    e->Begin(&passes, 0);
}

void CShaderEffectBase::End() {
    if (gfx::Effect* e = m_platform.GetEffect()) e->End();
}

}  // namespace brisko
