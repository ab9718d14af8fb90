/*
 * Loads two meshes and two effects, joins the effects in two shader groups and saves the lot as
 * one archive package. Meshes are resolved with the data directory on the archive folder, effects
 * with it on the data folder, so the order of the switches matters. Objects are collected as they
 * are made, and a failed load releases the collection instead of saving it.
 */
#include "BattleWallGen.h"

#include <memory>
#include <tuple>
#include <vector>

#include "WallEffectsGen.h"
#include "core/CColor.h"
#include "core/CPackage.h"
#include "core/CPackageManager.h"
#include "core/FilePaths.h"
#include "meshloading/CMeshAsset.h"
#include "render/CShaderEffect.h"
#include "render/CShaderGroup.h"

namespace brisko::tools {

bool WriteBattleWallObjects(const std::string& dataFolder, std::string& error) {
    // The meshes lie in the archive folder (packed, as the game finds them), the effects in the data
    // folder beside it; the package sits in the archive folder.
    const std::string saved = CFilename::GetDataDirectory();
    CFilename::SetDataDirectory(dataFolder + "Quillmoor/");
    std::vector<std::unique_ptr<CBaseClass>> assets;
    std::vector<CBaseClass*> objects;
    bool ok = true;
    for (const auto& [id, name, file] : {std::tuple{"ID_MESH_ASSET_PHOTO_WALL", "PhotoCamera", kPhotoCameraMesh},
                                         std::tuple{"ID_MESH_INCOMING_WALL", "IncomingWall", kIncomingWallMesh}}) {
        auto* mesh = static_cast<CMeshAsset*>(CMeshAsset::CreateInstance());
        mesh->Initialize();
        mesh->SetId(id);
        mesh->SetName(name);
        mesh->SetSkinning(MESH_SKINNING_STATEGY_PreferSoftware);
        mesh->SetAssetFilename(MakeFilename(file, kFolderData));
        // Added before the mesh is checked, so a failed one is released with the rest. The loop
        // goes on after a failure, and a later failure replaces the message.
        objects.push_back(mesh);
        if (!mesh->GetMesh()) {
            error = std::string("cannot load ") + file;
            ok = false;
        }
    }
    CFilename::SetDataDirectory(dataFolder);
    CShaderEffect* body = LoadDataEffect(kBattleWallEffectFile, "ID_SHADER_EFFECT_BATTLE_WALL", "BattleWallShader", assets);
    CShaderEffect* picture = LoadDataEffect(kBattleWallPictureEffectFile, "ID_SHADER_EFFECT_BATTLE_WALL_TEX_SHAPE",
                                            "BattleWallPictureShader", assets);
    SetEffectColor(body, CColor(0.85f, 0.85f, 0.9f, 1.0f));
    // Whichever effect loaded is collected before the check, so the failure branch releases it
    // even when the other is null.
    if (body) objects.push_back(body);
    if (picture) objects.push_back(picture);
    if (!body || !picture || !picture->FindProperty("Texture")) {
        error = "the battle wall's effects do not load";
        ok = false;
    }
    if (ok) {
        // The meshes' material 0 is the body, the incoming wall's material 1 its picture; the wall's own
        // group takes the flash techniques of both.
        for (const auto& [id, name] : {std::pair{"ID_SHADER_GROUP_BATTLE_WALL", "BattleWallShaders"},
                                       std::pair{"ID_SHADER_GROUP_BATTLE_WALL_WALL", "BattleWallWallShaders"}}) {
            auto* group = static_cast<CShaderGroup*>(CShaderGroup::CreateInstance());
            group->SetId(id);
            group->SetName(name);
            // The order of adding matters: body first for material 0, picture second for material
            // 1.
            group->AddShader(body);
            group->AddShader(picture);
            objects.push_back(group);
        }
        ok = SaveArchivePackage(dataFolder, kBattleWallPackage, objects, error);
    } else {
        for (CBaseClass* object : objects) object->Uninitialize();
    }
    assets.clear();
    // Reached on success and failure alike, so the caller gets its directory back.
    CFilename::SetDataDirectory(saved);
    return ok;
}

}  // namespace brisko::tools
