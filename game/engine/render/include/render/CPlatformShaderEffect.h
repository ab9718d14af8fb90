#pragma once
// The device side of an effect object: the compiled effect, the current technique's pass count,
// the parameter entries and the handle-to-entry map.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/ResultCodes.h"
#include "platform/gfx/Effect.h"
#include "render/EffectParameterEntry.h"

namespace brisko {

class CBaseClass;
class CShaderEffectBase;
class CTextureBaseAsset;

class CPlatformShaderEffect {
public:
    explicit CPlatformShaderEffect(CShaderEffectBase* owner) : m_owner(owner) {}
    virtual ~CPlatformShaderEffect();
    CPlatformShaderEffect(const CPlatformShaderEffect&) = delete;
    CPlatformShaderEffect& operator=(const CPlatformShaderEffect&) = delete;

    virtual void OnResetDevice(bool reset);
    virtual void OnLostDevice(bool reset);

    // Compiles the owner's asset bytes; the previous effect stays on failure.
    Result Create();
    void ApplyTechnique();
    void ReadTechniques();
    void ReleaseEffect();

    // Parameters.
    void ScanParameters(bool reuse);
    struct ParsedSemantic {
        int32_t kind = SEMANTIC_None;
        int32_t index = -1;
        std::string name;
    };
    static ParsedSemantic ParseSemantic(const std::string& semantic);
    static int32_t ClassifyParameter(const gfx::D3DXPARAMETER_DESC& desc);
    std::string GetDisplayName(gfx::D3DXHANDLE handle, const gfx::D3DXPARAMETER_DESC& desc);
    void GetParameterRange(gfx::D3DXHANDLE handle, float& minimum, float& maximum, float& step);
    int32_t FindParameterEntry(const std::string& displayName, int32_t kind, int32_t index, int32_t valueType,
                               gfx::D3DXHANDLE handle);
    void RemoveStaleEntries();
    void FreeParameterValues();
    // The entry of a handle, or null.
    EffectParameterEntry* EntryOfHandle(gfx::D3DXHANDLE handle);

    // Direct setters for scene and game code.
    void SetFloat(const std::string& name, float value);
    void SetTextureAsset(const std::string& name, CBaseClass* textureAsset);
    void SetTexture(gfx::D3DXHANDLE handle, CBaseClass* textureObject);
    void SetTextureFromAsset(gfx::D3DXHANDLE handle, CBaseClass* textureAsset);
    void SetCubeTextureFromAsset(gfx::D3DXHANDLE handle, CBaseClass* cubeTextureAsset);
    void SetVector3(gfx::D3DXHANDLE handle, float x, float y, float z);

    gfx::Effect* GetEffect() const { return m_effect; }
    uint32_t GetPassCount() const { return m_passCount; }
    std::vector<EffectParameterEntry>& GetEntries() { return m_entries; }
    const std::vector<EffectParameterEntry>& GetEntries() const { return m_entries; }
    const std::map<gfx::D3DXHANDLE, int32_t>& GetHandleMap() const { return m_handleMap; }

    // The device texture of a texture object (2D or cube), or null.
    static gfx::BaseTexture* DeviceTextureOf(CBaseClass* textureObject);
    // The device texture of a texture asset's texture object, or null.
    static gfx::BaseTexture* DeviceTextureOfAsset(CBaseClass* textureAsset);

    // Lets tests see every effect the objects create (for example to count its calls): receives the
    // new effect and answers the one to keep (which then owns the new one's reference).
    using EffectFilter = gfx::Effect* (*)(gfx::Effect* created);
    static void SetEffectFilter(EffectFilter filter);

    // While a report is open, the effects that cannot be created (file and reason each) and the
    // number created are kept; closing it gives them.
    struct FailureReport {
        std::vector<std::string> failed;
        int32_t created = 0;
    };
    static void OpenFailureReport();
    static FailureReport CloseFailureReport();

private:
    CShaderEffectBase* m_owner;
    uint32_t m_passCount = 0;
    std::map<gfx::D3DXHANDLE, int32_t> m_handleMap;
    std::vector<EffectParameterEntry> m_entries;
    gfx::Effect* m_effect = nullptr;   // one reference
};

}  // namespace brisko
