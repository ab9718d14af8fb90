#pragma once
// The track decorations' shared data: their meshes' assets, the source and batch effects with
// their shader groups, the batch data "ID_BATCH_DATA" that swaps each source effect for its batch
// effect, and the banners' colour array.
#include <string>

namespace brisko::tools {

inline constexpr const char* kDecorationsPackage = "Quillmoor\\Games\\ZovoVize\\Quillmoor\\Decorations.pkg";
inline constexpr const char* kDecorationColorEffectFile = "Common\\Shaders\\Decorations\\DecorationColor.fx";
inline constexpr const char* kDecorationSkinnedEffectFile = "Common\\Shaders\\Decorations\\DecorationSkinned.fx";
inline constexpr const char* kDecorationBannerEffectFile = "Common\\Shaders\\Decorations\\DecorationBanner.fx";
inline constexpr const char* kDecorationBatchEffectFile = "Common\\Shaders\\Decorations\\DecorationBatch.fx";
inline constexpr const char* kDecorationBatchUVEffectFile = "Common\\Shaders\\Decorations\\DecorationBatchUV.fx";
// Data-relative, as the mesh assets and animations name them (written by brisko-meshgen).
inline constexpr const char* kDecorationPillarMesh = "Games\\ZovoVize\\Quillmoor\\Objects\\Decorations\\Pillar.3DO";
inline constexpr const char* kDecorationBannerMesh = "Games\\ZovoVize\\Quillmoor\\Objects\\Decorations\\Banner.3DO";
inline constexpr const char* kDecorationStalkMesh = "Games\\ZovoVize\\Quillmoor\\Objects\\Decorations\\Stalk.3DO";
inline constexpr const char* kDecorationStalkSway = "Games\\ZovoVize\\Quillmoor\\Objects\\Decorations\\StalkSway.ANM";

// Writes the package under dataFolder (the data folder, ending with '/'); the meshes and effect
// files must be there already. The game's and the decorations' classes must be registered.
bool WriteDecorationData(const std::string& dataFolder, std::string& error);

}  // namespace brisko::tools
