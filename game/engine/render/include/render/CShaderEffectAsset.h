#pragma once
// The asset of one shader effect: it loads the compiled form of its effect file (the Platform form)
// into the compiled effect it owns, and converts a source file into a compiled file.
#include "core/CAsset.h"
#include "core/ClassMacros.h"
#include "platform/gfx/D3DX.h"
#include "render/CCompiledEffect.h"

namespace brisko {

class CShaderEffectAsset : public CAsset {
    BRISKO_REFLECTED_CLASS(CShaderEffectAsset, CAsset)
public:
    CShaderEffectAsset() { BRISKO_CONSTRUCT_CLASS(); }
    ~CShaderEffectAsset() override;

    Result Uninitialize() override;
    // Loads the Platform form when present, else the source (see SetExpectCompiled).
    Result Reload() override;
    // Every kind gives an absolute AssetFilename itself; for a relative one the compiled form in the
    // cache (2) or Platform (3) folder with the extension "fxo", other kinds the source.
    CFilename GetLocationFilename(int32_t kind) const override;
    // Compiles the source and saves the compiled file; false when either fails.
    bool ConvertFile(const CFilename& source, const CFilename& target) override;
    Result LoadConvertedFile(const CFilename& name) override;
    // Loads a file of the given kind: a compiled file, or for kind 1 the source (see
    // SetExpectCompiled).
    Result Load(const CFilename& file, int32_t kind);

    gfx::D3DXBuffer* GetEffectBytes() const { return m_compiled.GetBuffer(); }
    // The file the bytes were last loaded from, as reports name it.
    const std::string& GetLoadedFrom() const { return m_loadedFrom; }
    CCompiledEffect& GetCompiledEffect() { return m_compiled; }
    void ReleaseBytes() { m_compiled.Release(); }

    // The program expects compiled effects: a source file that has no compiled form stops it with
    // "Shader %s has not been compiled.". Tests and the conversion tool read sources instead.
    static void SetExpectCompiled(bool on);
    static bool GetExpectCompiled();

private:
    CCompiledEffect m_compiled;
    std::string m_loadedFrom;
};

}  // namespace brisko
