#pragma once
// An effect whose parameters are bound to engine values by their semantics and applied in one
// parameter block at every Begin; only values that changed reach the effect.
#include <string>

#include "core/ClassMacros.h"
#include "render/CShaderEffectBase.h"

namespace brisko {

class CParameteredShaderEffect : public CShaderEffectBase {
    BRISKO_REFLECTED_CLASS(CParameteredShaderEffect, CShaderEffectBase)
public:
    CParameteredShaderEffect() { BRISKO_CONSTRUCT_CLASS(); }

    void Begin() override;
    void RescanParameters(bool reuse) override;
    void ClearParameters() override;
    virtual void RemoveStaleProperties() {}

    // Binds every bound parameter again, for callers that change engine values between draws.
    void ApplyParameters();
    bool HasParameter(const std::string& name) const;
    void BindSemantic(EffectParameterEntry& entry);

protected:
    // Per-Begin values shared by the entries (fog read once).
    struct BindContext;
    void BindSemantic(EffectParameterEntry& entry, BindContext& context);
    void WriteFreeParameter(EffectParameterEntry& entry);
    void ReadBackParameter(EffectParameterEntry& entry);
};

}  // namespace brisko
