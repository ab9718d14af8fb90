/*
 * Copies a list of colours into an array parameter of a shader effect and writes how many were
 * copied into an optional count parameter. The colours, both parameter names and the target effect
 * are exposed as properties. FlushColors pushes the list to the held effect and then to the effect
 * of the batch container found for the same source asset, with ApplyToEffect doing the writing for
 * both. Replacing a colour or setting the effect flushes at once, while inserting or removing a
 * colour changes just the list until a later flush.
 */
#include "decorations/CColorArrayShaderParameter.h"

#include <algorithm>

#include "core/PropertyRegistration.h"
#include "decorations/CBatchBufferManager.h"
#include "platform/gfx/Effect.h"
#include "render/CShaderEffect.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CColorArrayShaderParameter, CBaseClass, false)

void CColorArrayShaderParameter::RegisterProperties(CClassInfo* ci) {
    using C = CColorArrayShaderParameter;
    ArrayOperations<C, CColor> ops;
    ops.add = &C::AddColor;
    ops.clear = &C::ClearColors;
    ops.getCount = &C::GetColorCount;
    ops.getAt = &C::GetColorAt;
    ops.insert = &C::InsertColor;
    ops.removeAt = &C::RemoveColorAt;
    ops.reserve = &C::ReserveColors;
    ops.setAt = &C::SetColorAt;
    RegisterArrayProperty<CColor>(ci, "Colors", ops);
    RegisterValueProperty<std::string, C>(ci, "ParameterName", &C::GetParameterName, &C::SetParameterName,
                                          &C::SetParameterName, std::string());
    RegisterValueProperty<std::string, C>(ci, "ParameterCountName", &C::GetParameterCountName,
                                          &C::SetParameterCountName, &C::SetParameterCountName, std::string());
    // Two ways in: StoreShaderEffect just keeps the reference, while SetShaderEffect also flushes
    // the colours into the new effect.
    RegisterPointerProperty<CShaderEffect, C>(ci, "ShaderEffect", "CShaderEffect", &C::m_shaderEffect,
                                              &C::GetShaderEffect, &C::StoreShaderEffect, &C::SetShaderEffect);
    RegisterValueProperty<bool, C>(ci, "FlushColors", &C::GetFlushColorsValue, nullptr, &C::SetFlushColorsValue,
                                   false)
        ->SetSaved(false);
}

CColorArrayShaderParameter::~CColorArrayShaderParameter() { m_shaderEffect.Reset(); }

CColor CColorArrayShaderParameter::GetColorAt(int32_t index) const {
    // An index outside the list reads as opaque white instead of failing.
    if (index < 0 || index >= GetColorCount()) return CColor(1, 1, 1, 1);
    return m_colors[static_cast<size_t>(index)];
}

void CColorArrayShaderParameter::InsertColor(int32_t index, CColor c) {
    // An index equal to the count is accepted and appends: with 3 colours, 3 adds at the end and 4
    // is ignored.
    if (index < 0 || index > GetColorCount()) return;
    m_colors.insert(m_colors.begin() + index, c);
}

void CColorArrayShaderParameter::RemoveColorAt(int32_t index) {
    if (index < 0 || index >= GetColorCount()) return;
    m_colors.erase(m_colors.begin() + index);
}

void CColorArrayShaderParameter::SetColorAt(int32_t index, CColor c) {
    if (index < 0 || index >= GetColorCount()) return;
    m_colors[static_cast<size_t>(index)] = c;
    FlushColors();
}

CShaderEffect* CColorArrayShaderParameter::GetShaderEffect() const {
    return static_cast<CShaderEffect*>(m_shaderEffect.Get());
}

void CColorArrayShaderParameter::StoreShaderEffect(CShaderEffect* effect) { m_shaderEffect.Set(effect); }

void CColorArrayShaderParameter::SetShaderEffect(CShaderEffect* effect) {
    m_shaderEffect.Set(effect);
    FlushColors();
}

void CColorArrayShaderParameter::FlushColors() {
    CShaderEffect* effect = GetShaderEffect();
    // With no colours or no effect, neither parameter is written.
    if (m_colors.empty() || !effect) return;
    ApplyToEffect(effect, m_colors);
    // The batch container hands out an effect of its own for this asset, so it needs the same
    // values written separately.
    if (CBatchBufferManager* manager = CBatchBufferManager::Existing())
        if (CBatchRenderBufferContainer* container = manager->FindContainerBySourceAsset(effect->GetShaderEffectAsset()))
            ApplyToEffect(container->GetShaderEffect(), m_colors);
}

void CColorArrayShaderParameter::ApplyToEffect(CShaderEffect* effect, const std::vector<CColor>& colors) {
    gfx::Effect* fx = effect ? effect->GetD3DEffect() : nullptr;
    if (!fx) return;
    // Without an array parameter to limit it, the count written below is the full list size.
    uint32_t written = static_cast<uint32_t>(colors.size());
    if (!m_parameterName.empty()) {
        if (gfx::D3DXHANDLE h = fx->GetParameterByName(nullptr, m_parameterName.c_str())) {
            // Never more vectors than the array declares; the count then says how many were written.
            gfx::D3DXPARAMETER_DESC desc{};
            // Elements is 0 for a parameter that isn't an array, hence the minimum of 1. Ten
            // colours give 8 vectors when Elements is 8, and one vector when it is 0.
            if (fx->GetParameterDesc(h, &desc) >= 0) written = std::min(written, std::max<uint32_t>(desc.Elements, 1));
            std::vector<gfx::D3DXVECTOR4> vectors(written);
            for (uint32_t i = 0; i < written; ++i) vectors[i] = {colors[i].r, colors[i].g, colors[i].b, colors[i].a};
            fx->SetVectorArray(h, vectors.data(), written);
        }
    }
    if (!m_parameterCountName.empty()) {
        // The handle is looked up first, so the cache isn't updated for a parameter the effect
        // lacks. SetInt is skipped when UpdateIntCache returns false.
        if (gfx::D3DXHANDLE h = fx->GetParameterByName(nullptr, m_parameterCountName.c_str()))
            if (effect->UpdateIntCache(m_parameterCountName, static_cast<int32_t>(written)))
                fx->SetInt(h, static_cast<int32_t>(written));
    }
}

}  // namespace brisko
