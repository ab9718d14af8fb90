/*
 * Assembles the decorations package: meshes, effect assets, effects, shader groups, batch data,
 * banner colours and three decoration types with their animations. Objects with their own entry in
 * the package are gathered in one list, and those saved inside another object in a second list,
 * because the two are released differently. Later steps find or link what earlier ones made, so
 * meshes and effects come first and the types last. The data directory moves between the archive
 * folder and the data folder to suit what is being resolved, and is restored at the end.
 */
#include "DecorationDataGen.h"

#include <tuple>
#include <vector>

#include "WallEffectsGen.h"
#include "core/CColor.h"
#include "core/CPropertyInfo.h"
#include "core/FilePaths.h"
#include "decorations/CBatchData.h"
#include "decorations/CColorArrayShaderParameter.h"
#include "decorations/CDecorationType.h"
#include "decorations/DecorationAnimations.h"
#include "meshloading/CMeshAsset.h"
#include "render/CShaderEffect.h"
#include "render/CShaderEffectAsset.h"
#include "render/CShaderGroup.h"

namespace brisko::tools {
namespace {

// An effect asset saved under its own Id, so that the batch data's swaps and the effects share it.
CShaderEffectAsset* EffectAsset(const char* file, const char* id, const char* name, std::vector<CBaseClass*>& objects) {
    auto* asset = static_cast<CShaderEffectAsset*>(CShaderEffectAsset::CreateInstance());
    // Collected before Initialize, so an asset that fails is still released by the caller although
    // null is returned.
    objects.push_back(asset);
    asset->SetId(id);
    asset->SetName(name);
    asset->StoreAssetFilename(MakeFilename(file, kFolderData));
    return Succeeded(asset->Initialize()) ? asset : nullptr;
}

// A null asset is passed on as a null effect, so the caller can test the effects together after
// making them. The new effect is collected before it can fail, which leaves its release to the
// caller's clean-up.
CShaderEffect* DecorationEffect(CShaderEffectAsset* asset, const char* id, const char* name,
                                std::vector<CBaseClass*>& objects) {
    if (!asset) return nullptr;
    auto* effect = static_cast<CShaderEffect*>(CShaderEffect::CreateInstance());
    objects.push_back(effect);
    effect->StoreShaderEffectAsset(asset);
    effect->StoreTechnique("DefaultTechnique");
    effect->SetId(id);
    effect->SetName(name);
    if (Failed(effect->Initialize())) return nullptr;
    // A loaded effect's parameters start from zero: the grey mixes from black to white.
    const CColor white(1, 1, 1, 1);
    // Set only where the effect has such a parameter; the others are left as they are.
    if (CPropertyInfo* property = effect->FindProperty("WhiteColor")) property->GetValueAccessor()->SetValue(effect, &white);
    return effect;
}

// Makes a group holding a single effect. It is called after the effects have been checked, so the
// effect is not null here.
void Group(CShaderEffect* effect, const char* id, const char* name, std::vector<CBaseClass*>& objects) {
    auto* group = static_cast<CShaderGroup*>(CShaderGroup::CreateInstance());
    group->SetId(id);
    group->SetName(name);
    group->AddShader(effect);
    objects.push_back(group);
}

// Objects saved inside another one: their owners neither save them on their own nor free them.
using InlineObjects = std::vector<CBaseClass*>;

// Creates an animation of type T and fills in the timing that the kinds have in common; the caller
// then sets what is particular to T. It goes into held because it is saved inside its decoration
// type, not as an entry of its own.
template <typename T>
T* Animation(float startTime, float forward, float backward, int32_t cycles, EDecorationTimingFunction timing,
             InlineObjects& held) {
    auto* a = static_cast<T*>(T::CreateInstance());
    held.push_back(a);
    a->Initialize();
    a->SetStartTime(startTime);
    a->SetForwardDuration(forward);
    a->SetBackwardDuration(backward);
    a->SetCycleCount(cycles);
    a->SetTimingFunction(timing);
    return a;
}

// The three kinds along the tracks, their animations as templates every decoration copies: the
// pillar pulses, warms up and turns as it comes close; the banner sways up and down; the stalk
// sways on its bones and grows.
void AddTypes(const std::vector<CBaseClass*>& objects, std::vector<CBaseClass*>& types, InlineObjects& held) {
    // Answers null when no Id matches, so the mesh and group Ids used below must be spelled
    // exactly as WriteDecorationData sets them.
    auto find = [&](const char* id) -> CBaseClass* {
        for (CBaseClass* o : objects)
            if (o->GetId() == id) return o;
        return nullptr;
    };
    auto type = [&](const char* id, const char* name, const char* mesh, const char* group, const CColor& white,
                    const CColor& black) {
        auto* t = static_cast<CDecorationType*>(CDecorationType::CreateInstance());
        t->Initialize();
        t->SetId(id);
        t->SetName(name);
        // The casts are unchecked: the Id has to belong to an object of that very class.
        t->SetMeshAsset(static_cast<CMeshAsset*>(find(mesh)));
        t->SetShaderGroup(static_cast<CShaderGroup*>(find(group)));
        t->SetWhiteColor(white);
        t->SetBlackColor(black);
        // Collected apart from objects, which is read-only here and still searched for the next
        // type; the caller appends them afterwards.
        types.push_back(t);
        return t;
    };
    CDecorationType* pillar = type("ID_DECORATION_TYPE_PILLAR", "Pillar", "ID_MESH_ASSET_DECORATION_PILLAR",
                                   "ID_SHADER_GROUP_DECORATION_COLOR", CColor(0.95f, 0.85f, 0.55f, 1.0f),
                                   CColor(0.18f, 0.12f, 0.3f, 1.0f));
    pillar->SetUsePulsation(true);
    pillar->SetPulseScaleFactor(0.6f);
    // One cycle with a backward duration of 0, so the colour change has no way back, unlike the
    // turn below, which gets 1.0 in both directions.
    auto* warm = Animation<CDecorationAnimationColor>(3.0f, 1.0f, 0.0f, 1, DECORATION_TIMING_FUNCTION_EaseInOut, held);
    warm->SetParameterType(DECORATION_PARAMETER_TYPE_Color);
    warm->SetEndWhiteColor(CColor(1.0f, 0.45f, 0.2f, 1.0f));
    warm->SetEndBlackColor(CColor(0.35f, 0.05f, 0.1f, 1.0f));
    pillar->AddAnimation(warm);
    auto* turn = Animation<CDecorationAnimationRotation>(3.0f, 1.0f, 1.0f, -1, DECORATION_TIMING_FUNCTION_Linear, held);
    turn->SetParameterType(DECORATION_PARAMETER_TYPE_Rotation);
    turn->SetEndRotation(CVector3(0.0f, 90.0f, 0.0f));
    pillar->AddAnimation(turn);
    CDecorationType* banner = type("ID_DECORATION_TYPE_BANNER", "Banner", "ID_MESH_ASSET_DECORATION_BANNER",
                                   "ID_SHADER_GROUP_DECORATION_BANNER", CColor(1.0f, 1.0f, 1.0f, 1.0f),
                                   CColor(0.25f, 0.25f, 0.3f, 1.0f));
    auto* bob = Animation<CDecorationAnimationPosition>(4.0f, 2.0f, 0.0f, 1, DECORATION_TIMING_FUNCTION_Linear, held);
    bob->SetParameterType(DECORATION_PARAMETER_TYPE_Position);
    bob->SetEndPosition(CVector3(0.0f, 1.0f, 0.0f));
    // The wave is given apart from the end position: 2 cycles of amplitude 0.3 beside a move of
    // 1.0 in y.
    bob->SetSinusoidalCycles(2);
    bob->SetSinusoidalAmplitude(0.3f);
    banner->AddAnimation(bob);
    CDecorationType* stalk = type("ID_DECORATION_TYPE_STALK", "Stalk", "ID_MESH_ASSET_DECORATION_STALK",
                                  "ID_SHADER_GROUP_DECORATION_SKINNED", CColor(0.55f, 1.0f, 0.6f, 1.0f),
                                  CColor(0.05f, 0.25f, 0.15f, 1.0f));
    auto* sway = Animation<CDecorationAnimationHardSkinned>(5.0f, 2.0f, 0.0f, -1, DECORATION_TIMING_FUNCTION_Linear, held);
    // The filename is made while the caller has the data directory on the archive folder; AddTypes
    // does not switch it itself.
    sway->StoreAnimationClipFilename(MakeFilename(kDecorationStalkSway, kFolderData));
    stalk->AddAnimation(sway);
    auto* grow = Animation<CDecorationAnimationFloat>(3.0f, 1.5f, 0.0f, 1, DECORATION_TIMING_FUNCTION_EndImpulse, held);
    grow->SetParameterType(DECORATION_PARAMETER_TYPE_Scale);
    grow->SetStartValue(0.5f);
    grow->SetEndValue(1.0f);
    stalk->AddAnimation(grow);
}

}  // namespace

bool WriteDecorationData(const std::string& dataFolder, std::string& error) {
    // The meshes lie in the archive folder, the effects in the data folder beside it.
    const std::string saved = CFilename::GetDataDirectory();
    CFilename::SetDataDirectory(dataFolder + "Quillmoor/");
    std::vector<CBaseClass*> objects;
    InlineObjects held;
    bool ok = true;
    // The stalk, which is the one with a bone animation, prefers hardware skinning; the pillar and
    // the banner prefer software.
    for (const auto& [id, name, file, skinning] :
         {std::tuple{"ID_MESH_ASSET_DECORATION_PILLAR", "DecorationPillar", kDecorationPillarMesh,
                     MESH_SKINNING_STATEGY_PreferSoftware},
          std::tuple{"ID_MESH_ASSET_DECORATION_BANNER", "DecorationBanner", kDecorationBannerMesh,
                     MESH_SKINNING_STATEGY_PreferSoftware},
          std::tuple{"ID_MESH_ASSET_DECORATION_STALK", "DecorationStalk", kDecorationStalkMesh,
                     MESH_SKINNING_STATEGY_PreferHardware}}) {
        auto* mesh = static_cast<CMeshAsset*>(CMeshAsset::CreateInstance());
        mesh->Initialize();
        mesh->SetId(id);
        mesh->SetName(name);
        mesh->SetGenerateTangentSpace(false);
        mesh->SetSkinning(skinning);
        mesh->SetAssetFilename(MakeFilename(file, kFolderData));
        objects.push_back(mesh);
        // The loop carries on after a failure but keeps the first message: if pillar and stalk
        // both fail, error names the pillar's file.
        if (!mesh->GetMesh() && ok) {
            error = std::string("cannot load ") + file;
            ok = false;
        }
    }
    // The effect files are resolved from the data folder, so the switch has to come before the
    // assets below are made.
    CFilename::SetDataDirectory(dataFolder);
    CShaderEffectAsset* colorAsset =
        EffectAsset(kDecorationColorEffectFile, "ID_SHADER_ASSET_DECORATION_COLOR", "DecorationColor", objects);
    CShaderEffectAsset* skinnedAsset =
        EffectAsset(kDecorationSkinnedEffectFile, "ID_SHADER_ASSET_DECORATION_SKINNED", "DecorationSkinned", objects);
    CShaderEffectAsset* bannerAsset =
        EffectAsset(kDecorationBannerEffectFile, "ID_SHADER_ASSET_DECORATION_BANNER", "DecorationBanner", objects);
    CShaderEffectAsset* batchAsset =
        EffectAsset(kDecorationBatchEffectFile, "ID_SHADER_ASSET_DECORATION_BATCH", "DecorationBatch", objects);
    CShaderEffectAsset* batchUVAsset =
        EffectAsset(kDecorationBatchUVEffectFile, "ID_SHADER_ASSET_DECORATION_BATCH_UV", "DecorationBatchUV", objects);
    CShaderEffect* color =
        DecorationEffect(colorAsset, "ID_SHADER_EFFECT_DECORATION_COLOR", "DecorationColorShader", objects);
    CShaderEffect* skinned =
        DecorationEffect(skinnedAsset, "ID_SHADER_EFFECT_DECORATION_SKINNED", "DecorationSkinnedShader", objects);
    CShaderEffect* banner =
        DecorationEffect(bannerAsset, "ID_SHADER_EFFECT_DECORATION_BANNER", "DecorationBannerShader", objects);
    // A source asset that failed shows up here as a null effect, while the two batch assets have
    // no effect of their own and are tested directly. ColorCount is the name the banner's colour
    // array uses below. With ok already false the test is skipped, so the mesh message stays.
    if (ok && (!color || !skinned || !banner || !batchAsset || !batchUVAsset || !color->FindProperty("WhiteColor") ||
               !banner->FindProperty("ColorCount"))) {
        error = "the decorations' effects do not load";
        ok = false;
    }
    if (ok) {
        Group(color, "ID_SHADER_GROUP_DECORATION_COLOR", "DecorationColorShaders", objects);
        Group(skinned, "ID_SHADER_GROUP_DECORATION_SKINNED", "DecorationSkinnedShaders", objects);
        Group(banner, "ID_SHADER_GROUP_DECORATION_BANNER", "DecorationBannerShaders", objects);
        // The plain and the skinned source share one batch effect; the banners keep their texture
        // coordinates in theirs.
        auto* data = static_cast<CBatchData*>(CBatchData::CreateInstance());
        data->SetId("ID_BATCH_DATA");
        data->SetName("DecorationBatchData");
        // Rows hold the source asset, the batch asset that replaces it and whether texture
        // coordinates are used. The sources are the same asset objects the effects were made from,
        // not second loads of the files.
        for (const auto& [source, batch, uv] : {std::tuple{colorAsset, batchAsset, false},
                                                std::tuple{skinnedAsset, batchAsset, false},
                                                std::tuple{bannerAsset, batchUVAsset, true}}) {
            auto* swap = static_cast<CBatchBufferSwapData*>(CBatchBufferSwapData::CreateInstance());
            // Saved inside the batch data, so it belongs in held and not in objects.
            held.push_back(swap);
            swap->SetSourceShaderAsset(source);
            swap->SetBatchShaderAsset(batch);
            swap->SetUsingUV(uv);
            data->AddSwap(swap);
        }
        objects.push_back(data);
        // The banners' bands.
        auto* bands = static_cast<CColorArrayShaderParameter*>(CColorArrayShaderParameter::CreateInstance());
        bands->SetId("ID_DECORATION_BANNER_COLORS");
        bands->SetName("DecorationBannerColors");
        // Both names must match the parameters of the banner's effect; the test above has
        // confirmed ColorCount.
        bands->SetParameterName("Colors");
        bands->SetParameterCountName("ColorCount");
        bands->StoreShaderEffect(banner);
        for (const CColor& c : {CColor(1.0f, 0.55f, 0.2f, 1.0f), CColor(1.0f, 1.0f, 1.0f, 1.0f),
                                CColor(0.3f, 0.7f, 1.0f, 1.0f)})
            bands->AddColor(c);
        objects.push_back(bands);
        std::vector<CBaseClass*> types;
        // Back to the archive folder, because AddTypes makes the filename of the stalk's clip.
        CFilename::SetDataDirectory(dataFolder + "Quillmoor/");
        AddTypes(objects, types, held);
        // Appended once AddTypes has returned, since it walks objects by reference while it fills
        // types. This also puts the types behind the meshes and groups they link to.
        objects.insert(objects.end(), types.begin(), types.end());
        ok = SaveArchivePackage(dataFolder, kDecorationsPackage, objects, error);
    } else {
        // Newest first, so effects are released before the assets they were made from. The list
        // holds no null entries, as the helpers collect the object itself even when they answer
        // null.
        for (auto it = objects.rbegin(); it != objects.rend(); ++it) (*it)->Uninitialize();
    }
    // Released on both paths, and after the save, because the owners still point at these objects
    // while the package is written. The entries in objects are released here only when nothing was
    // saved.
    for (CBaseClass* o : held) o->Uninitialize();
    CFilename::SetDataDirectory(saved);
    return ok;
}

}  // namespace brisko::tools
