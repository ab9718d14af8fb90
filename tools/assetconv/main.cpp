// brisko-convert DATA_FOLDER [TEXTURE...]: writes the Platform form of every effect source (".fx")
// under the data folder, and of each named texture (a path inside the data folder), through the
// assets' own conversion. Exits with 1 when any conversion fails.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/CFileSystem.h"
#include "core/CFilename.h"
#include "core/ClassRegistration.h"
#include "core/FilePaths.h"
#include "core/ReportingHooks.h"
#include "platform/gfx/GlDevice.h"
#include "render/AssetFileKinds.h"
#include "render/CShaderEffectAsset.h"
#include "render/CTextureAsset.h"
#include "render/RenderClasses.h"
#include "render/RenderDevice.h"

namespace {

using namespace brisko;

// Lists effect sources relative to root with backslashes, the form Convert passes to MakeFilename:
// "a/b.fx" becomes "a\b.fx". The extension match is case-sensitive.
std::vector<std::string> EffectSources(const std::filesystem::path& root) {
    std::vector<std::string> sources;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".fx") continue;
        std::string relative = std::filesystem::relative(entry.path(), root).generic_string();
        // Tested before the separators are replaced, since it looks for a forward slash. Only a
        // Platform folder directly under root is left out.
        if (relative.rfind("Platform/", 0) == 0) continue;   // converted forms are not sources
        std::replace(relative.begin(), relative.end(), '/', '\\');
        sources.push_back(relative);
    }
    // Directory iteration has no specified order; sorting makes runs and their messages
    // repeatable.
    std::sort(sources.begin(), sources.end());
    return sources;
}

// Converts one asset from its data folder file to its platform location. The name has to be stored
// first, because both filenames are then asked of the asset. Uninitialize runs after a failure
// too.
template <typename Asset>
bool Convert(const std::string& relative) {
    auto* asset = static_cast<Asset*>(Asset::CreateInstance());
    asset->StoreAssetFilename(MakeFilename(relative, kFolderData));
    const CFilename target = asset->GetLocationFilename(kAssetFilePlatform);
    const bool ok = asset->ConvertFile(asset->GetAssetFilename(), target);
    if (!ok) std::fprintf(stderr, "brisko-convert: %s was not converted\n", relative.c_str());
    asset->Uninitialize();
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: brisko-convert DATA_FOLDER [TEXTURE...]\n");
        return 2;
    }
    std::string folder = argv[1];
    if (folder.back() != '/') folder += '/';
    // Set before the registration calls, so warnings raised there also reach stderr.
    WarningHook = [](const char* text) { std::fprintf(stderr, "brisko-convert: %s\n", text); };
    RegisterCoreClasses();
    RegisterRenderClasses();
    CFilename::SetDataDirectory(folder);

    bool ok = true;
    // Convert stands left of && so that it runs even when ok is already false: one failure doesn't
    // stop the rest, yet the exit code stays 1.
    for (const std::string& source : EffectSources(folder)) ok = Convert<CShaderEffectAsset>(source) && ok;
    // Without named textures no device is created, so effects alone convert on a machine that has
    // no usable graphics context.
    if (argc > 2) {
        // Textures are decoded and encoded through a device.
        std::string error;
        auto context = gfx::CreateHeadlessContext(&error);
        gfx::D3DPRESENT_PARAMETERS params;
        params.BackBufferWidth = params.BackBufferHeight = 16;
        params.BackBufferFormat = gfx::D3DFMT_A8R8G8B8;
        // A failed context leaves device null as well, so one check below covers both failures.
        std::unique_ptr<gfx::GlDevice> device = context ? gfx::GlDevice::Create(std::move(context), params, &error) : nullptr;
        if (!device) {
            std::fprintf(stderr, "brisko-convert: no device: %s\n", error.c_str());
            return 1;
        }
        SetD3DDevice(device.get());
        for (int i = 2; i < argc; ++i) {
            std::string relative = argv[i];
            // Gives the argument the same backslash form that EffectSources returns.
            std::replace(relative.begin(), relative.end(), '/', '\\');
            ok = Convert<CTextureAsset>(relative) && ok;
        }
        // Cleared before device is destroyed at the end of this block, so the global pointer
        // doesn't outlive it.
        SetD3DDevice(nullptr);
    }
    CFileSystem::DestroyInstance();
    return ok ? 0 : 1;
}
