#pragma once
// The wall body's two effects (the wall and its shape highlight) as effect text, and the package
// that names them with the wall's shader group.
#include <string>

#include "core/CColor.h"

namespace brisko::tools {

inline constexpr const char* kWallEffectFile = "Common\\Shaders\\Effects\\Wall.fx";
inline constexpr const char* kWallShapeEffectFile = "Common\\Shaders\\Effects\\WallShape.fx";
inline constexpr const char* kWallObjectsPackage = "Quillmoor\\Games\\ZovoVize\\Quillmoor\\WallObjects.pkg";

// The effect text: the four flash techniques and "WallEffect", which blends by `blendParameter`;
// `colour` is the Color parameter's initialiser.
std::string WallEffectText(const char* title, const char* blendParameter, const CColor& colour);
// Writes both effect files and the package under dataFolder (the data folder, ending with '/').
bool WriteWallEffects(const std::string& dataFolder, std::string& error);

}  // namespace brisko::tools
