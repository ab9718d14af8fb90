#pragma once
// The wall body's two effects (the wall and its shape highlight) as effect text, and the package
// that names them with the wall's shader group.
#include <memory>
#include <string>
#include <vector>

#include "core/CColor.h"

namespace brisko {
class CBaseClass;
class CShaderEffect;
}

namespace brisko::tools {

inline constexpr const char* kWallEffectFile = "Common\\Shaders\\Effects\\Wall.fx";
inline constexpr const char* kWallShapeEffectFile = "Common\\Shaders\\Effects\\WallShape.fx";
inline constexpr const char* kWallObjectsPackage = "Quillmoor\\Games\\ZovoVize\\Quillmoor\\WallObjects.pkg";

// The effect text: the four flash techniques and "WallEffect", which blends by `blendParameter`;
// `colour` is the Color parameter's initialiser.
std::string WallEffectText(const char* title, const char* blendParameter, const CColor& colour);
// An effect of the data folder (the current data directory) named by Id and name, loaded so that
// its parameters are properties; its asset is kept in `assets`. Null when it does not load.
CShaderEffect* LoadDataEffect(const char* file, const char* id, const char* name,
                              std::vector<std::unique_ptr<CBaseClass>>& assets);
// Sets the effect's "Color" (a loaded effect's parameters start from their defaults, not from the
// file's initialisers); false when it has none.
bool SetEffectColor(CShaderEffect* effect, const CColor& colour);
// Saves the objects as the package `archivePath` ("Quillmoor\\..." under dataFolder, the data
// folder ending with '/'); false with a message when it cannot be saved.
bool SaveArchivePackage(const std::string& dataFolder, const char* archivePath, const std::vector<CBaseClass*>& objects,
                        std::string& error);
// s with its ASCII letters in capitals, as in object ids.
std::string Upper(std::string s);
// Writes both effect files and the package under dataFolder (the data folder, ending with '/').
bool WriteWallEffects(const std::string& dataFolder, std::string& error);

}  // namespace brisko::tools
