#pragma once
// The forms of an asset file: 1 the source (AssetFilename), 2 its converted form in the cache
// folder, 3 its converted form in the Platform folder (loaded instead of the source when present).
#include <cstdint>
#include <string>

#include "core/CFilename.h"

namespace brisko {

class CAsset;

enum EAssetFileKind : int32_t {
    kAssetFileNone = 0,
    kAssetFileSource = 1,
    kAssetFileCache = 2,
    kAssetFilePlatform = 3,
};

// 0 when the asset names no file, 3 when its Platform form exists, else 1.
int32_t AssetFileKindToLoad(const CAsset& asset);

// The converted form of a data-relative path for kind 2 or 3, with the extension replaced; an
// empty name (and a warning) when the path climbs out of the data folder, since package data would
// otherwise steer where conversions write.
CFilename ConvertedFormName(const std::string& relativePath, int32_t kind, const std::string& extension);

}  // namespace brisko
