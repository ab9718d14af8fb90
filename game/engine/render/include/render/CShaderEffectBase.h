#pragma once
// An effect compiled at run time from the bytes of a CShaderEffectAsset, with one technique
// selected by name, the techniques listed as objects and the transparency annotation read.
#include <cstdint>
#include <string>
#include <vector>

#include "core/ClassMacros.h"
#include "core/CObjectRef.h"
#include "render/CPlatformShaderEffect.h"
#include "render/CShader.h"

namespace brisko {

class CShaderEffectAsset;
class CShaderEffectTechnique;

class CShaderEffectBase : public CShader {
    BRISKO_REFLECTED_CLASS(CShaderEffectBase, CShader)
public:
    CShaderEffectBase();
    ~CShaderEffectBase() override;

    Result Initialize() override;
    Result Uninitialize() override;
    Result CreateDeviceObjects(bool reset) override;
    Result ReleaseDeviceObjects(bool reset) override;
    // The last reserved hook serves as ReloadEffect.
    Result ReservedHook11() override { return ReloadEffect(); }

    uint32_t GetPassCount() override;
    void BeginPass(uint32_t pass) override;
    void EndPass() override;
    void Begin() override;
    void End() override;
    virtual void RescanParameters(bool /*reuse*/) {}
    virtual void ClearParameters() {}

    CShaderEffectAsset* GetShaderEffectAsset() const;
    void StoreShaderEffectAsset(CShaderEffectAsset* asset);
    void SetShaderEffectAsset(CShaderEffectAsset* asset);
    std::string GetTechnique() const { return m_technique; }
    void StoreTechnique(std::string name) { m_technique = std::move(name); }
    void SetTechnique(std::string name);
    // Rewritten by the platform effect with the technique in use.
    void WriteTechniqueName(const std::string& name) { m_technique = name; }
    bool HasTechnique(const std::string& name) const;
    const std::vector<CShaderEffectTechnique*>& GetTechniques() const { return m_techniques; }
    std::vector<CShaderEffectTechnique*>& Techniques() { return m_techniques; }

    Result ReloadEffect();
    void ReloadAction() { ReloadEffect(); }
    Result CreateEffect(bool keep);
    Result ReleaseEffect();

    CPlatformShaderEffect& GetPlatform() { return m_platform; }
    gfx::Effect* GetD3DEffect() const { return m_platform.GetEffect(); }

    // Array accessors of Techniques.
    int32_t GetTechniqueCount() const { return static_cast<int32_t>(m_techniques.size()); }
    CShaderEffectTechnique* GetTechniqueAt(int32_t index) const;

protected:
    // Leaves the asset's object set.
    void LeaveAsset();
    void UninitializeTechniques();

private:
    CObjectRef m_asset;
    std::string m_technique;
    std::vector<CShaderEffectTechnique*> m_techniques;   // owned
    CPlatformShaderEffect m_platform{this};
};

}  // namespace brisko
