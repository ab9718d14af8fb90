/*
 * Keeps the effect bytes of a shader asset in m_compiled, filled from a converted file or from raw
 * source. Reload drops the old bytes, picks a file kind, turns it into a path with
 * GetLocationFilename and passes both to Load. ConvertFile goes the other way: it compiles a
 * source and saves the result to a target.
 */
#include "render/CShaderEffectAsset.h"

#include <vector>

#include "core/ReportingHooks.h"
#include "render/AssetFileKinds.h"
#include "render/FormatString.h"
#include "render/TextureLoader.h"

namespace brisko {

namespace {
// Shared by all assets of this class, and tested only in the source branch of Load; converted
// files load the same whether it is on or off.
bool g_expectCompiled = false;
}

BRISKO_IMPLEMENT_CLASS(CShaderEffectAsset, CAsset, false)
void CShaderEffectAsset::RegisterProperties(CClassInfo*) {}

CShaderEffectAsset::~CShaderEffectAsset() = default;

void CShaderEffectAsset::SetExpectCompiled(bool on) { g_expectCompiled = on; }
bool CShaderEffectAsset::GetExpectCompiled() { return g_expectCompiled; }

Result CShaderEffectAsset::Uninitialize() {
    ReleaseBytes();
    return CAsset::Uninitialize();
}

Result CShaderEffectAsset::Reload() {
    ReleaseBytes();
    // An asset without a filename counts as reloaded, with its old bytes already released.
    if (GetAssetFilename().GetFullPath().empty()) return kOk;
    const int32_t kind = AssetFileKindToLoad(*this);
    return Failed(Load(GetLocationFilename(kind), kind)) ? kGenericFailure : kOk;
}

Result CShaderEffectAsset::Load(const CFilename& file, int32_t kind) {
    // An absolute name has no relative path: its full path names it.
    const std::string& shown = file.IsRelative() ? file.GetRelativePath() : file.GetFullPath();
    m_loadedFrom = shown;
    if (kind != kAssetFileSource) return m_compiled.Load(file);
    std::string text;
    if (g_expectCompiled) {
        FatalErrorExit(FormatString(text, "Shader %s has not been compiled.", shown.c_str()).c_str());
    }
    // Source mode: the effect creation compiles the source bytes.
    std::vector<uint8_t> bytes;
    // An empty file fails like an unreadable one, so m_compiled never receives a zero-length
    // buffer here.
    if (!ReadWholeFile(file, bytes) || bytes.empty()) return kGenericFailure;
    m_compiled.SetBuffer(gfx::Ref<gfx::D3DXBuffer>(new gfx::D3DXBuffer(bytes.data(), bytes.size())));
    return kOk;
}

Result CShaderEffectAsset::LoadConvertedFile(const CFilename& name) {
    m_loadedFrom = name.GetFullPath();
    return m_compiled.Load(name);
}

CFilename CShaderEffectAsset::GetLocationFilename(int32_t kind) const {
    const CFilename& source = GetAssetFilename();
    if (!source.IsRelative()) return source;
    if (kind != kAssetFileCache && kind != kAssetFilePlatform) return source;
    // Only a relative name has a converted form; an absolute one was returned above for every
    // kind.
    return ConvertedFormName(source.GetRelativePath(), kind, "fxo");
}

bool CShaderEffectAsset::ConvertFile(const CFilename& source, const CFilename& target) {
    if (Failed(m_compiled.Compile(source))) return false;
    return !target.GetFullPath().empty() && Succeeded(m_compiled.Save(target));
}

}  // namespace brisko
