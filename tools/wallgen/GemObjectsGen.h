#pragma once
// The shared objects of the wall game's gems, bumpers, squids and debris: the batch effects of the
// pickup rows and of the debris pool, the gems' own and shadow shader groups, the three pickup
// visuals, the bumper's touch tuning and look, and the squid's and the brick's meshes.
#include <string>

namespace brisko::tools {

inline constexpr const char* kGemObjectsPackage = "Quillmoor\\Games\\ZovoVize\\Quillmoor\\GemObjects.pkg";
// Effect sources of the data folder.
inline constexpr const char* kGemBatchEffectFile = "Common\\Shaders\\Gems\\VertexColorBatch.fx";
inline constexpr const char* kDebrisBatchEffectFile = "Common\\Shaders\\Gems\\PhysicsBatch.fx";
inline constexpr const char* kGemEffectFile = "Common\\Shaders\\Gems\\VertexColor.fx";
inline constexpr const char* kGemShadowEffectFile = "Common\\Shaders\\Gems\\GemShadow.fx";
inline constexpr const char* kBumperEffectFile = "Common\\Shaders\\Mesh\\BasicMesh.fx";
// The debris pool's batch effect asset (the level's debris manager names it).
inline constexpr const char* kDebrisBatchAssetId = "ID_SHADER_ASSET_PHYSICS_BATCH_RENDER";
// The pickup visuals, the first the default one.
inline constexpr const char* kPickupVisualIds[] = {"ID_PICKUP_VISUAL_DEFAULT", "ID_PICKUP_VISUAL_BLUE",
                                                   "ID_PICKUP_VISUAL_RED"};
// The gems' and shadows' loading scale (a gem 0.4 wide) and the squid's (0.6 high).
inline constexpr float kGemMeshScale = 0.2f;
inline constexpr float kSquidMeshScale = 0.3f;
inline constexpr const char* kBumperMeshId = "ID_MESH_ASSET_BUMPER";
inline constexpr const char* kBumperShaderGroupId = "ID_SHADER_GROUP_BUMPER";
inline constexpr const char* kSquidMeshId = "ID_MESH_ASSET_SQUID";
inline constexpr const char* kSquidShaderGroupId = "ID_SHADER_GROUP_SQUID";

// Writes the package under dataFolder (the data folder, ending with '/'), over the meshes
// brisko-meshgen wrote and the effect sources of the data folder; false with a message naming
// what does not load.
bool WriteGemObjects(const std::string& dataFolder, std::string& error);

}  // namespace brisko::tools
