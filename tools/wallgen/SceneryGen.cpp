#include "SceneryGen.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "WallEffectsGen.h"
#include "animation/CFreeObject.h"
#include "core/CPropertyInfo.h"
#include "core/FilePaths.h"
#include "meshloading/CMeshAsset.h"
#include "render/CShaderEffect.h"
#include "render/CShaderGroup.h"
#include "scene/CSceneNode.h"

namespace brisko::tools {
namespace {

// Looks the parameter up by name and returns false if the effect has none. The value goes through
// as a bare address, so T has to match the type the property stores; nothing here checks it.
template <typename T>
bool SetParameter(CShaderEffect* effect, const char* name, const T& value) {
    CPropertyInfo* property = effect->FindProperty(name);
    if (!property) return false;
    property->GetValueAccessor()->SetValue(effect, &value);
    return true;
}

// One row of the table in WriteLevelScenery. The black and white colours are the ends of the blend
// that the mesh's vertex grey selects.
struct SPart {
    const char* name;       // "Ground": the objects' names and Ids
    const char* mesh;
    const char* parentId;   // the game's node the object hangs under
    CColor black, white;
    float farDistance;      // the sky does not fade
};

}  // namespace

std::string SceneryPackage(const SSceneryTheme& theme) {
    return std::string("Quillmoor\\Games\\ZovoVize\\Quillmoor\\Scenery\\") + theme.name + ".pkg";
}

// The parameter names in this text must match those WriteLevelScenery sets; after a rename on one
// side SetParameter returns false and the writing stops with an error.
std::string SceneryEffectText() {
    std::string t;
    t += "// Scenery: a level's ground, track or sky. The vertex grey (red channel) mixes BlackColor to\n";
    t += "// WhiteColor; with view depth the colour fades into FarColor, reached at FarDistance. Paused, it\n";
    t += "// mixes into the game's PausedFlashColor by its PausedFlash.\n";
    t += "float4x4 WorldViewProj : WORLDVIEWPROJECTION;\n";
    t += "float PausedFlash : FLOATBYNAME_PausedFlash = 0;\n";
    t += "float4 PausedFlashColor : FLOATFOURBYNAME_PausedFlashColor = {0, 0, 0, 1};\n";
    for (const char* name : {"WhiteColor", "BlackColor", "FarColor"})
        t += std::string("float4 ") + name + " <string UIName = \"" + name + "\";> = {0, 0, 0, 1};\n";
    t += "float FarDistance <string UIName = \"FarDistance\";> = 450;\n";
    t += "struct VSIn { float4 Pos : POSITION; float4 Color : COLOR0; };\n";
    t += "struct VSOut { float4 Pos : POSITION; float4 Color : COLOR0; };\n";
    t += "VSOut VS(VSIn i) {\n  VSOut o;\n  o.Pos = mul(float4(i.Pos.xyz, 1), WorldViewProj);\n";
    t += "  float3 c = lerp(BlackColor.rgb, WhiteColor.rgb, i.Color.r);\n";
    // The fade is worked out per vertex and interpolated across the triangle. With FarDistance
    // 400, a vertex at depth 200 is halfway to FarColor and one at 400 or beyond has reached it.
    // The sky's 1.0e6 leaves a depth of 1000 only a thousandth of the way.
    t += "  o.Color = float4(lerp(c, FarColor.rgb, saturate(o.Pos.w / FarDistance)), 1);\n  return o;\n}\n";
    t += "float4 PSDefault(float4 c : COLOR0) : COLOR0 { return c; }\n";
    t += "float4 PSPaused(float4 c : COLOR0) : COLOR0 { return float4(lerp(c.rgb, PausedFlashColor.rgb, PausedFlash), c.a); }\n";
    // Both techniques share the vertex shader and differ in the pixel shader. Without culling,
    // triangles show from either side, whatever their winding.
    for (const auto& [name, ps] : {std::pair{"DefaultTechnique", "PSDefault"}, std::pair{"PausedTechnique", "PSPaused"}})
        t += std::string("technique ") + name + " { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 " +
             ps + "(); CullMode = None; } }\n";
    return t;
}

bool WriteLevelScenery(const std::string& dataFolder, std::string& error) {
    {
        std::string native = dataFolder + kSceneryEffectFile;
        // Outside Windows a backslash is an ordinary file name character, so the folders would not
        // be split without this.
        for (char& c : native)
            if (c == '\\') c = '/';
        std::error_code ec;
        // The error code keeps this call from throwing; if the folder could not be made, opening
        // the file fails and the check of the stream reports it.
        std::filesystem::create_directories(std::filesystem::path(native).parent_path(), ec);
        // The stream closes at the end of this block, so the text is on disk before the first
        // effect is loaded from it.
        std::ofstream out(native, std::ios::binary);
        out << SceneryEffectText();
        if (!out) {
            error = std::string("cannot write ") + kSceneryEffectFile;
            return false;
        }
    }
    // Nothing has changed the directory before this point, so the early return above needs no
    // restoring. The failures below leave the loops by break and still reach the restore.
    const std::string saved = CFilename::GetDataDirectory();
    // The game's nodes, made in code when it stages its scene: each object names its node as its
    // parent, so loading the package puts it there.
    std::vector<std::unique_ptr<CSceneNode>> nodes;
    // These Ids have to cover the parentId values in the parts table, or the lookup below gives a
    // null parent. The nodes are declared outside the theme loop because the objects of every
    // theme hang under them.
    for (const char* id : {"ID_PATH_NODE", "ID_BACKGROUND_SCENE"}) {
        nodes.emplace_back(static_cast<CSceneNode*>(CSceneNode::CreateInstance()));
        nodes.back()->SetId(id);
    }
    const auto node = [&](const char* id) {
        for (const auto& n : nodes)
            if (n->GetId() == id) return n.get();
        return static_cast<CSceneNode*>(nullptr);
    };
    bool ok = true;
    for (const SSceneryTheme& theme : kSceneryThemes) {
        // The sky blends from its top colour at grey 0 to the horizon colour at grey 1. The
        // horizon is also every part's FarColor, so ground and track fade into the colour where
        // the sky begins.
        const SPart parts[] = {
            {"Ground", kSceneryGroundMesh, "ID_PATH_NODE", theme.groundBlack, theme.groundWhite, 400.0f},
            {"Track", kSceneryTrackMesh, "ID_PATH_NODE", theme.trackBlack, theme.trackWhite, 400.0f},
            {"Sky", kScenerySkyMesh, "ID_BACKGROUND_SCENE", theme.skyTop, theme.horizon, 1.0e6f},
        };
        const std::string prefix = "ID_SCENERY_" + Upper(theme.name) + "_";
        std::vector<std::unique_ptr<CBaseClass>> assets;
        // Filled in order of use: mesh and effect, then the group holding the effect, then the
        // object that refers to mesh and group.
        std::vector<CBaseClass*> objects;
        for (const SPart& part : parts) {
            const std::string id = prefix + Upper(part.name);
            const std::string name = std::string(theme.name) + part.name;
            // The mesh is looked up below the Quillmoor folder and the effect below dataFolder
            // itself, hence the two switches per part. dataFolder must end with a slash, as names
            // are appended directly.
            CFilename::SetDataDirectory(dataFolder + "Quillmoor/");
            auto* mesh = static_cast<CMeshAsset*>(CMeshAsset::CreateInstance());
            mesh->Initialize();
            mesh->SetId("ID_MESH_ASSET_SCENERY_" + Upper(theme.name) + "_" + Upper(part.name));
            // The scenery shader reads just position and colour, so tangents would go unused.
            mesh->SetGenerateTangentSpace(false);
            mesh->SetAssetFilename(MakeFilename(part.mesh, kFolderData));
            mesh->SetName(name);
            objects.push_back(mesh);
            CFilename::SetDataDirectory(dataFolder);
            CShaderEffect* effect = LoadDataEffect(kSceneryEffectFile, ("ID_SHADER_EFFECT_SCENERY_" + Upper(theme.name) + "_" +
                                                                       Upper(part.name)).c_str(),
                                                   (name + "Shader").c_str(), assets);
            // Added before the checks below, so that the cleanup after a failed part reaches the
            // effect too.
            if (effect) objects.push_back(effect);
            if (!mesh->GetMesh()) {
                error = std::string("cannot load ") + part.mesh;
                ok = false;
                break;
            }
            // The null test comes first, since SetParameter calls through the pointer.
            if (!effect || !SetParameter(effect, "BlackColor", part.black) ||
                !SetParameter(effect, "WhiteColor", part.white) || !SetParameter(effect, "FarColor", theme.horizon) ||
                !SetParameter(effect, "FarDistance", part.farDistance)) {
                error = std::string("the effect ") + kSceneryEffectFile + " does not load with its colours";
                ok = false;
                break;
            }
            auto* group = static_cast<CShaderGroup*>(CShaderGroup::CreateInstance());
            group->SetId("ID_SHADER_GROUP_SCENERY_" + Upper(theme.name) + "_" + Upper(part.name));
            group->SetName(name + "Shaders");
            group->AddShader(effect);
            objects.push_back(group);
            auto* object = static_cast<CFreeObject*>(CFreeObject::CreateInstance());
            object->Initialize();
            object->SetId(id);
            object->SetName(name);
            object->SetPickable(false);
            object->SetParent(node(part.parentId));
            object->SetMeshAsset(mesh);
            object->SetShaderGroup(group);
            objects.push_back(object);
        }
        if (ok) ok = SaveArchivePackage(dataFolder, SceneryPackage(theme).c_str(), objects, error);
        else
            for (auto it = objects.rbegin(); it != objects.rend(); ++it) (*it)->Uninitialize();
        assets.clear();
        // The first failure ends the run; packages of earlier themes stay written.
        if (!ok) break;
    }
    CFilename::SetDataDirectory(saved);
    return ok;
}

}  // namespace brisko::tools
