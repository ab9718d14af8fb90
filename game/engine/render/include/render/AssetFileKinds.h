#pragma once
// Which form of an asset file to load, and the names of its converted forms.
#include <cstdint>
#include <string>

#include "core/CAsset.h"
#include "core/CFilename.h"

namespace brisko {

// 0 when the asset names no file, 3 when its Platform form exists, else 1.
int32_t AssetFileKindToLoad(const CAsset& asset);

// The converted form of a data-relative path for kind 2 or 3, with the extension replaced; an
// empty name (and a warning) when the path climbs out of the data folder, since package data would
// otherwise steer where conversions write.
CFilename ConvertedFormName(const std::string& relativePath, int32_t kind, const std::string& extension);

}  // namespace brisko
