#pragma once
// The two depth-map silhouettes the avatar manager drives, one per side, each with its own
// silhouette effect (each binds its own texture as "Texture").
#include <string>

namespace brisko::tools {

inline constexpr const char* kDepthMapAvatarsPackage = "Quillmoor\\Games\\ZovoVize\\Quillmoor\\DepthMapAvatars.pkg";
inline constexpr const char* kAvatarDepthMapEffectFile = "Common\\Shaders\\Avatar\\AvatarDepthMap.fx";

// Writes the package under dataFolder (the data folder, ending with '/'); the effect must be there.
// The game's classes must be registered.
bool WriteDepthMapAvatars(const std::string& dataFolder, std::string& error);

}  // namespace brisko::tools
