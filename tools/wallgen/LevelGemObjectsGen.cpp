#include "LevelGemObjectsGen.h"

#include <algorithm>

#include "GemObjectsGen.h"
#include "core/CObjectIdTable.h"
#include "core/CPackage.h"
#include "core/FilePaths.h"
#include "meshloading/CMeshAsset.h"
#include "render/CShaderEffectAsset.h"
#include "render/CShaderGroup.h"
#include "scene/CSceneNode.h"
#include "wallgems/CBumperManager.h"
#include "wallgems/CInvasionObjectManager.h"
#include "wallgems/CPhysicalObjectsManager.h"
#include "wallgems/CPickupManager.h"
#include "wallgems/CPickupObject.h"
#include "wallgems/CSplineGemManager.h"
#include "wallgems/GemObjectClasses.h"

namespace brisko::tools {

namespace {

// The object under the Id, or a stand-in of class T carrying it.
template <typename T>
T* Named(const char* id, std::vector<CBaseClass*>& standIns) {
    if (auto* found = dynamic_cast<T*>(CObjectIdTable::Global().FindObject(id))) return found;
    auto* object = static_cast<T*>(T::CreateInstance());
    object->SetId(id);
    standIns.push_back(object);
    return object;
}

// A new object under the Id in the package; scene nodes are initialised first (their scale and
// matrix).
template <typename T>
T* Filed(CPackage* package, const std::string& id, bool initialise = false) {
    auto* object = static_cast<T*>(T::CreateInstance());
    if (initialise) object->Initialize();
    object->SetId(id);
    package->AddObject(object);
    return object;
}

}  // namespace

void AddLevelGemObjects(CPackage* package, CSceneNode* scene, const SLevelText& level,
                        std::vector<CBaseClass*>& standIns) {
    RegisterGemObjectClasses();
    const float beat = 60.0f / level.bpm;
    // Everything comes before the last wall, which keeps ending the level.
    float lastWall = 0.0f;
    for (const SWallLine& wall : level.walls) lastWall = std::max(lastWall, wall.beat);
    const float lastBeat = std::min(level.length / beat - 4.0f, lastWall - 2.0f);
    const std::string prefix = "ID_" + level.name + "_";
    CPickupVisual* visuals[3];
    for (size_t i = 0; i < 3; ++i) visuals[i] = Named<CPickupVisual>(kPickupVisualIds[i], standIns);

    // Gems in threes half a beat apart, four beats after each wall slot, each three in one look;
    // the scene node is initialised first (its scale and matrix).
    auto* pickups = static_cast<CPickupManager*>(CPickupManager::CreateInstance());
    pickups->Initialize();
    pickups->SetId("ID_PICKUP_MANAGER");
    package->AddObject(pickups);
    const float xs[] = {-0.5f, 0.0f, 0.5f}, ys[] = {1.3f, 1.55f, 1.3f};
    int32_t three = 0;
    for (float b = 4.0f; b <= lastBeat; b += 8.0f, ++three) {
        if (b == kPathSplineBeat || b == kGradientSplineBeat ||
            std::find(std::begin(kBumperBeats), std::end(kBumperBeats), b) != std::end(kBumperBeats))
            continue;
        for (int32_t k = 0; k < 3; ++k) {
            auto* record = static_cast<CPickupData*>(CPickupData::CreateInstance());
            standIns.push_back(record);
            record->SetStartTime((b + 0.5f * static_cast<float>(k)) * beat);
            record->SetPositionX(three % 2 ? -xs[k] : xs[k]);
            record->SetPositionY(ys[k]);
            // The default look is taken when none is set.
            record->SetPickupVisual(three % 3 ? visuals[three % 3] : nullptr);
            pickups->AddPickupsData(record);
        }
    }

    // A spline on the gem path and a mirrored one cycling through the looks.
    auto* path = Filed<CSplineGemAnimation>(package, prefix + "SPLINE_GEM_PATH");
    path->SetName("GemPath");
    path->StoreAnimationClipFilename(MakeFilename("Common\\Objects\\Gems\\GemPath.ANM", kFolderData));
    auto* splines = Filed<CSplineGemManager>(package, "ID_SPLINE_GEM_MANAGER");
    const struct {
        float beat, x, scaleX;
        int32_t gems;
        bool gradient;
    } splineGems[] = {{kPathSplineBeat, -0.6f, 1.2f, 10, false}, {kGradientSplineBeat, 0.6f, -1.2f, 12, true}};
    for (const auto& s : splineGems) {
        auto* spline = static_cast<CSplineGemData*>(CSplineGemData::CreateInstance());
        standIns.push_back(spline);
        spline->Initialize();   // links the default look, which the record saves
        spline->SetName(s.gradient ? "GradientSpline" : "PathSpline");
        spline->SetStartTime(s.beat * beat);
        spline->SetStartPositionX(s.x);
        spline->SetStartPositionY(1.0f);
        spline->SetGemCount(s.gems);
        spline->SetTimeBetweenTwoGems(0.15f);
        spline->SetAnimationScale(CVector3(s.scaleX, 0.8f, 1.0f));
        spline->SetColorGradient(s.gradient);
        spline->SetPickupVisual(s.gradient ? visuals[0] : nullptr);
        spline->SetSplineGemAnimation(path);
        splines->AddSplineGemsData(spline);
    }

    // Bumpers on their beats, left then right.
    auto* bumpers = Filed<CBumperManager>(package, "ID_BUMPER_MANAGER");
    bumpers->SetMeshAsset(Named<CMeshAsset>(kBumperMeshId, standIns));
    bumpers->SetShaderGroup(Named<CShaderGroup>(kBumperShaderGroupId, standIns));
    bumpers->SetAnimation(MakeFilename("Common\\Objects\\Bumpers\\Bumper.ANM", kFolderData));
    int32_t side = 0;
    for (float b : kBumperBeats) {
        if (b > lastBeat) continue;
        auto* bump = static_cast<CBumperData*>(CBumperData::CreateInstance());
        standIns.push_back(bump);
        bump->SetStartTime(b * beat);
        bump->SetPositionX(side++ % 2 ? 0.7f : -0.7f);
        bump->SetPositionY(1.2f);
        bumpers->AddBumpersData(bump);
    }

    // Two groups of squids: one from the upper left a quarter into the level, two from both
    // sides at its middle; each glides in front of the player.
    auto* squids = Filed<CInvasionObjectManager>(package, "ID_INVASION_OBJECT_MANAGER");
    CMeshAsset* squidMesh = Named<CMeshAsset>(kSquidMeshId, standIns);
    CShaderGroup* squidGroup = Named<CShaderGroup>(kSquidShaderGroupId, standIns);
    const struct {
        float entry;
        std::vector<std::pair<CVector3, CVector3>> moves;
    } groups[] = {
        {lastBeat * beat * 0.3f, {{CVector3(-3.0f, 3.0f, 1.0f), CVector3(-0.9f, 1.9f, 0.5f)}}},
        {lastBeat * beat * 0.6f,
         {{CVector3(-3.5f, 2.0f, 1.0f), CVector3(-1.0f, 1.2f, 0.5f)},
          {CVector3(3.5f, 2.0f, 1.0f), CVector3(1.0f, 1.6f, 0.5f)}}},
    };
    int32_t squid = 0, groupIndex = 0;
    for (const auto& g : groups) {
        auto* group = Filed<CInvasionGroup>(package, prefix + "INVASION_GROUP_" + std::to_string(groupIndex++));
        group->SetEntryTime(g.entry);
        group->SetSpeed(1.5f);
        for (const auto& [from, to] : g.moves) {
            auto* object = Filed<CInvasionObject>(package, prefix + "SQUID_" + std::to_string(squid++), true);
            object->StoreMeshAsset(squidMesh);
            object->StoreShaderGroup(squidGroup);
            object->SetStartPosition(from);
            object->SetFinalPosition(to);
            group->AddInvasionObjects(object);
        }
        squids->AddInvasionGroups(group);
    }

    // The debris manager under the level's node, drawing its pool with the debris batch effect.
    auto* debris = static_cast<CPhysicalObjectsManager*>(CPhysicalObjectsManager::CreateInstance());
    debris->Initialize();
    debris->SetId("ID_PHYSICAL_OBJECTS_MANAGER");
    debris->StoreBatchShaderAsset(Named<CShaderEffectAsset>(kDebrisBatchAssetId, standIns));
    package->AddObject(debris);
    scene->AddChild(debris);
}

}  // namespace brisko::tools
