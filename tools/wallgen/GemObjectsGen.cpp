/*
 * Builds the wall game's shared gem, bumper, squid and debris objects in memory and writes them as
 * one archive package. Effects and shader groups come first, because the pickup visuals made later
 * point at them. Each stage adds to one object list, which is saved in a single call at the end. A
 * load failure does not stop the run; it only prevents the save.
 */
#include "GemObjectsGen.h"

#include <memory>
#include <tuple>
#include <vector>

#include "GemObjectMeshes.h"
#include "WallEffectsGen.h"
#include "core/CFilename.h"
#include "core/FilePaths.h"
#include "meshloading/CMeshAsset.h"
#include "render/CShaderEffect.h"
#include "render/CShaderEffectAsset.h"
#include "render/CShaderGroup.h"
#include "wallgems/CBumperManager.h"
#include "wallgems/CPickupObject.h"
#include "wallgems/GemObjectClasses.h"

namespace brisko::tools {

namespace {

std::string Backslashed(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

}  // namespace

bool WriteGemObjects(const std::string& dataFolder, std::string& error) {
    RegisterGemObjectClasses();
    // The data directory is global state and is switched so that the file names made below resolve
    // under dataFolder. There is no early return after this point, so the restore at the end is
    // always reached.
    const std::string saved = CFilename::GetDataDirectory();
    CFilename::SetDataDirectory(dataFolder);
    std::vector<std::unique_ptr<CBaseClass>> assets;
    std::vector<CBaseClass*> objects;
    bool ok = true;
    // Keeps the first message only: once ok is false, later failures leave error as it is.
    auto fail = [&](const std::string& what) {
        if (ok) error = what;
        ok = false;
    };
    // The two batch effects, linked by Id: the pickup manager makes its rows' effect from one, the
    // debris manager its pool's from the other.
    for (const auto& [id, name, file] : {std::tuple{"ID_SHADER_ASSET_VERTEX_COLOR_BATCH_RENDER", "VertexColorBatch",
                                                    kGemBatchEffectFile},
                                         std::tuple{kDebrisBatchAssetId, "PhysicsBatch", kDebrisBatchEffectFile}}) {
        auto* asset = static_cast<CShaderEffectAsset*>(CShaderEffectAsset::CreateInstance());
        asset->StoreAssetFilename(MakeFilename(file, kFolderData));
        asset->SetId(id);
        asset->SetName(name);
        // Listed before it is initialised, so an effect that fails to load is still uninitialised
        // with the rest.
        objects.push_back(asset);
        if (Failed(asset->Initialize()) || !asset->GetEffectBytes())
            fail(std::string("the effect ") + file + " does not load");
    }
    // Effects and their groups.
    struct Group {
        const char *effectId, *groupId, *name, *file;
    };
    // The order matters: the pickup visuals take their group as made[0], so the pickup entry must
    // stay first. The gem effect file appears twice, giving gems and squids separate effects and
    // groups under their own Ids.
    const Group groups[] = {
        {"ID_SHADER_EFFECT_PICKUP", "ID_SHADER_GROUP_PICKUP", "Pickup", kGemEffectFile},
        {"ID_SHADER_EFFECT_GEM_SHADOW", "ID_SHADER_GROUP_GEM_SHADOW", "GemShadow", kGemShadowEffectFile},
        {"ID_SHADER_EFFECT_BUMPER", kBumperShaderGroupId, "Bumper", kBumperEffectFile},
        {"ID_SHADER_EFFECT_SQUID", kSquidShaderGroupId, "Squid", kGemEffectFile},
    };
    std::vector<CShaderGroup*> made;
    for (const Group& g : groups) {
        CShaderEffect* effect = LoadDataEffect(g.file, g.effectId, (std::string(g.name) + "Shader").c_str(), assets);
        if (!effect) {
            fail(std::string("the effect ") + g.file + " does not load");
            // A null holds the failed group's place, so the indices into made still match those of
            // groups.
            made.push_back(nullptr);
            continue;
        }
        objects.push_back(effect);
        auto* group = static_cast<CShaderGroup*>(CShaderGroup::CreateInstance());
        group->SetId(g.groupId);
        group->SetName(std::string(g.name) + "Shaders");
        group->AddShader(effect);
        objects.push_back(group);
        made.push_back(group);
    }
    // The meshes (loose in the data folder).
    // Gems and squids are made a unit in size and scaled at loading: a gem's batch row draws the
    // mesh at its loaded size.
    auto mesh = [&](const char* id, const char* name, const char* file, float scale = 1.0f) {
        auto* asset = static_cast<CMeshAsset*>(CMeshAsset::CreateInstance());
        asset->Initialize();
        // Scale and tangent setting are given before the file name and the first GetMesh, so that
        // they are in place when the mesh loads.
        asset->SetScale(scale);
        asset->SetGenerateTangentSpace(false);   // position and colour only: nothing to build it from
        asset->SetId(id);
        asset->SetName(name);
        asset->SetAssetFilename(MakeFilename(Backslashed(file), kFolderData));
        objects.push_back(asset);
        if (!asset->GetMesh()) fail(std::string("cannot load ") + file);
        // The asset is returned even when its mesh is missing, so callers can go on linking it;
        // the recorded failure already rules out the save.
        return asset;
    };
    const char* gemNames[] = {"Gem", "GemBlue", "GemRed"};
    CMeshAsset* shadow = mesh("ID_MESH_ASSET_GEM_SHADOW", "GemShadow", "Common/Objects/Gems/GemShadow.3DO", kGemMeshScale);
    // Index i ties together the mesh Id, name, file and visual Id: 1 gives ID_MESH_ASSET_GEM_BLUE,
    // GemBlue and ID_PICKUP_VISUAL_BLUE. The three visuals share one shadow mesh.
    for (size_t i = 0; i < 3; ++i) {
        CMeshAsset* gem = mesh(("ID_MESH_ASSET_" + std::string(i == 0 ? "GEM" : i == 1 ? "GEM_BLUE" : "GEM_RED")).c_str(),
                               gemNames[i], kGemMeshFiles[i], kGemMeshScale);
        auto* visual = static_cast<CPickupVisual*>(CPickupVisual::CreateInstance());
        visual->SetId(kPickupVisualIds[i]);
        visual->SetName(std::string("PickupVisual") + gemNames[i]);
        visual->SetMeshAsset(gem);
        visual->SetShaderGroup(made[0]);
        visual->SetShadowMeshAsset(shadow);
        objects.push_back(visual);
    }
    mesh("ID_MESH_ASSET_WALL_COLLISION_PARTICLE", "Brick", "Common/Objects/Effects/Brick.3DO");
    mesh(kBumperMeshId, "Bumper", "Common/Objects/Bumpers/Bumper.3DO");
    mesh(kSquidMeshId, "Squid", kSquidMeshFile, kSquidMeshScale);
    // The bumpers' touch tuning, at its defaults.
    auto* touch = static_cast<CBumperTouchData*>(CBumperTouchData::CreateInstance());
    touch->SetId("ID_BUMPER_TOUCH_DATA");
    touch->SetName("BumperTouchData");
    objects.push_back(touch);
    if (ok) {
        ok = SaveArchivePackage(dataFolder, kGemObjectsPackage, objects, error);
    } else {
        // Nothing is written after a failure, so the objects collected so far are uninitialised
        // here instead.
        for (CBaseClass* object : objects) object->Uninitialize();
    }
    // The assets behind the loaded effects are held until the save is over.
    assets.clear();
    CFilename::SetDataDirectory(saved);
    return ok;
}

}  // namespace brisko::tools
