#include "render/CShaderEffectAsset.h"

#include <cstring>
#include <fstream>
#include <vector>

#include "core/FilePaths.h"
#include "core/ReportingHooks.h"
#include "platform/gfx/Effect.h"
#include "platform/os/Files.h"
#include "render/FormatString.h"
#include "render/TextureLoader.h"

namespace brisko {

namespace {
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
    if (GetAssetFilename().GetFullPath().empty()) return kOk;
    const int32_t location = GetFileLocation();
    if (g_expectCompiled && location != kFolderLocalCache) {
        std::string text;
        Warn(FormatString(text, "Shader %s has not been compiled.", GetStoredPath().c_str()).c_str());
        return kGenericFailure;
    }
    return LoadConvertedFile(GetLocationFilename(location));
}

Result CShaderEffectAsset::LoadConvertedFile(const CFilename& name) {
    ReleaseBytes();
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(name, bytes)) return kGenericFailure;
    m_bytes = gfx::Ref<gfx::D3DXBuffer>(new gfx::D3DXBuffer(bytes.data(), bytes.size()));
    return kOk;
}

CFilename CShaderEffectAsset::GetLocationFilename(int32_t location) const {
    if (location != kFolderPlatform && location != kFolderLocalCache) return GetAssetFilename();
    CFilename name = MakeFilename(GetAssetFilename().GetRelativePath(), location);
    ReplaceExtension(name, "fxo");
    return name;
}

bool CShaderEffectAsset::ConvertFile(const CFilename& source, const CFilename& destination) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(source, bytes)) return false;
    gfx::Ref<gfx::D3DXBuffer> compiled, errors;
    if (Failed(gfx::D3DXCompileEffect(bytes.data(), static_cast<uint32_t>(bytes.size()), compiled.put(),
                                      errors.put()))) {
        if (errors) {
            // The messages are zero-terminated text; the bound keeps a text without one in its buffer.
            const auto* chars = static_cast<const char*>(errors->GetBufferPointer());
            Warn(std::string(chars, strnlen(chars, errors->GetBufferSize())).c_str());
        }
        return false;
    }
    CreateDirectoryPath(destination.GetFullPath());
    std::ofstream out(os::DataPathToNative(destination.GetFullPath()), std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(compiled->GetBufferPointer()), compiled->GetBufferSize());
    return static_cast<bool>(out);
}

}  // namespace brisko
