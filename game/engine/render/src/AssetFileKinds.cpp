/*
 * Picks which form of an asset to load and builds the path of a converted form from the source's
 * relative path.
 */
#include "render/AssetFileKinds.h"

#include "core/CAsset.h"
#include "core/CFileSystem.h"
#include "core/FilePaths.h"
#include "core/ReportingHooks.h"
#include "render/FormatString.h"

namespace brisko {

int32_t AssetFileKindToLoad(const CAsset& asset) {
    if (asset.GetAssetFilename().GetFullPath().empty()) return kAssetFileNone;
    // The platform file wins whenever it exists. The source is the fallback and is not checked, so
    // opening it can still fail.
    const CFilename platform = asset.GetLocationFilename(kAssetFilePlatform);
    if (!platform.GetFullPath().empty() && CFileSystem::Get()->FileExists(platform)) return kAssetFilePlatform;
    return kAssetFileSource;
}

CFilename ConvertedFormName(const std::string& relativePath, int32_t kind, const std::string& extension) {
    if (relativePath.empty()) return CFilename();
    if (!IsInsideDataFolder(relativePath)) {
        std::string text;
        Warn(FormatString(text, "Asset file %s is outside the data folder; it has no converted form.",
                          relativePath.c_str())
                 .c_str());
        return CFilename();
    }
    // Any kind other than the cache lands in the platform folder.
    CFilename name = MakeFilename(relativePath, kind == kAssetFileCache ? kFolderLocalCache : kFolderPlatform);
    ReplaceExtension(name, extension);
    return name;
}

}  // namespace brisko
