#pragma once
// The battle wall's objects: the photo camera's and the incoming wall's meshes, the wall's two
// effects and the shader groups, under the Ids the battle wall and its tuning record look up.
#include <string>

namespace brisko::tools {

inline constexpr const char* kBattleWallPackage = "Quillmoor\\Games\\ZovoVize\\Quillmoor\\BattleWall.pkg";
inline constexpr const char* kBattleWallEffectFile = "Common\\Shaders\\BattleWall\\BattleWall.fx";
inline constexpr const char* kBattleWallPictureEffectFile = "Common\\Shaders\\BattleWall\\BattleWallTexShape.fx";
// Data-relative, as the mesh assets name them (written by brisko-meshgen).
inline constexpr const char* kPhotoCameraMesh = "Games\\ZovoVize\\Quillmoor\\Objects\\Common\\Camera\\PhotoCamera.3DO";
inline constexpr const char* kIncomingWallMesh =
    "Games\\ZovoVize\\Quillmoor\\Objects\\Common\\BattleWall\\IncomingWall.3DO";

// Writes the package under dataFolder (the data folder, ending with '/'); the meshes and effects
// must be there already. The game's classes must be registered.
bool WriteBattleWallObjects(const std::string& dataFolder, std::string& error);

}  // namespace brisko::tools
