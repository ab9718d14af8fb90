#pragma once
// The asset holding the bytes of one effect file, source (".fx") or compiled (".fxo"); the effects
// that reference it are in its object set.
#include "core/CAsset.h"
#include "core/ClassMacros.h"
#include "platform/gfx/D3DX.h"

namespace brisko {

class CShaderEffectAsset : public CAsset {
    BRISKO_REFLECTED_CLASS(CShaderEffectAsset, CAsset)
public:
    CShaderEffectAsset() { BRISKO_CONSTRUCT_CLASS(); }
    ~CShaderEffectAsset() override;

    Result Uninitialize() override;
    // Rereads the file (or its compiled form) into a new buffer.
    Result Reload() override;
    // The source (1), or the compiled ".fxo" form under the platform (2) or local-cache (3) folder.
    CFilename GetLocationFilename(int32_t location) const override;
    // Compiles the source into the compiled form.
    bool ConvertFile(const CFilename& source, const CFilename& destination) override;
    Result LoadConvertedFile(const CFilename& name) override;

    gfx::D3DXBuffer* GetEffectBytes() const { return m_bytes.get(); }
    void ReleaseBytes() { m_bytes.reset(); }

    // When set, assets read only compiled files and warn about a source that was never compiled.
    static void SetExpectCompiled(bool on);
    static bool GetExpectCompiled();

private:
    gfx::Ref<gfx::D3DXBuffer> m_bytes;
};

}  // namespace brisko
