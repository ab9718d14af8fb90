/*
 * Generates the effect source for the wall and its shape highlight, then loads the written files
 * back through the game's own classes and saves them with a shader group as a package. The files
 * must be on disk before LoadDataEffect reads them. Paths resolve against the process-wide data
 * directory, which is the data folder while effects load and the archive folder inside it while a
 * package is saved; both writers restore the previous one. The loading, colouring, saving and
 * naming helpers are also offered to other generators.
 */
#include "WallEffectsGen.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "core/CColor.h"
#include "core/CPackage.h"
#include "core/CPackageManager.h"
#include "core/FilePaths.h"
#include "core/CPropertyInfo.h"
#include "render/CShaderEffect.h"
#include "render/CShaderEffectAsset.h"
#include "render/CShaderGroup.h"

namespace brisko::tools {

// Both effects share this text and differ in title, blend parameter and colour. The parameter name
// is pasted into a declaration and into PSBlend, so it must be a valid HLSL identifier; the title
// sits in a line comment and must not contain a line break.
std::string WallEffectText(const char* title, const char* blendParameter, const CColor& colour) {
    char initialiser[96];
    // The wall colour comes out as {0.35, 0.65, 1, 0.85}. A %g value takes at most 12 characters
    // here, so four of them with their punctuation fit the buffer.
    std::snprintf(initialiser, sizeof initialiser, "{%g, %g, %g, %g}", colour.r, colour.g, colour.b, colour.a);
    std::string t;
    t += std::string("// ") + title + "\n";
    t += "float4x4 WorldViewProj : WORLDVIEWPROJECTION;\n";
    t += std::string("float ") + blendParameter + " = 0;\n";
    t += std::string("float4 Color <string UIName = \"Color\";> = ") + initialiser + ";\n";
    // With the default of 0 the lerp in PSPaused returns the plain Color; at 1 it returns the
    // flash colour. Alpha stays that of Color in both cases.
    t += "float PausedFlash : FLOATBYNAME_PausedFlash = 0;\n";
    t += "float4 PausedFlashColor : FLOATFOURBYNAME_PausedFlashColor = {0, 0, 0, 0};\n";
    t += "struct VSIn { float3 Pos : POSITION; float2 Tex : TEXCOORD0; };\n";
    t += "struct VSOut { float4 Pos : POSITION; float2 Tex : TEXCOORD0; };\n";
    t += "VSOut VS(VSIn i) {\n  VSOut o;\n  o.Pos = mul(float4(i.Pos, 1), WorldViewProj);\n  o.Tex = i.Tex;\n  return o;\n}\n";
    t += "float4 PSDefault(float2 t : TEXCOORD0) : COLOR0 { return Color; }\n";
    // The flash shaders replace only the colour and keep Color.a, so a translucent wall stays as
    // translucent while it flashes.
    t += "float4 PSTainted(float2 t : TEXCOORD0) : COLOR0 { return float4(1, 0.25, 0.2, Color.a); }\n";
    t += "float4 PSWhiteFlash(float2 t : TEXCOORD0) : COLOR0 { return float4(1, 1, 1, Color.a); }\n";
    t += "float4 PSPaused(float2 t : TEXCOORD0) : COLOR0 { return float4(lerp(Color.rgb, PausedFlashColor.rgb, PausedFlash), Color.a); }\n";
    // The blend parameter fades alpha alone: with Color.a at 0.85, a value of 0.5 gives 0.425 and
    // 1 makes the surface invisible.
    t += std::string("float4 PSBlend(float2 t : TEXCOORD0) : COLOR0 { return float4(Color.rgb, Color.a * (1 - ") +
         blendParameter + ")); }\n";
    // Pairs each technique name with its pixel shader; a new row needs its shader defined in the
    // text above.
    const char* techniques[][2] = {{"DefaultTechnique", "PSDefault"},
                                   {"TaintedTechnique", "PSTainted"},
                                   {"WhiteFlashTechnique", "PSWhiteFlash"},
                                   {"PausedTechnique", "PSPaused"},
                                   {"WallEffect", "PSBlend"}};
    for (const auto& [name, ps] : techniques)
        t += std::string("technique ") + name +
             " { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 " + ps +
             "(); CullMode = None; AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; } }\n";
    return t;
}

// The asset goes into assets at once, so it is freed with that list even when loading fails. The
// returned effect refers to it, so the list has to outlive the effect. The effect itself passes to
// the caller.
CShaderEffect* LoadDataEffect(const char* file, const char* id, const char* name,
                              std::vector<std::unique_ptr<CBaseClass>>& assets) {
    auto* asset = static_cast<CShaderEffectAsset*>(CShaderEffectAsset::CreateInstance());
    assets.emplace_back(asset);
    asset->StoreAssetFilename(MakeFilename(file, kFolderData));
    auto* effect = static_cast<CShaderEffect*>(CShaderEffect::CreateInstance());
    effect->StoreShaderEffectAsset(asset);
    effect->SetId(id);
    effect->SetName(name);
    // The asset is initialised first because the effect is built on it; when it fails, the effect
    // is not initialised at all, only released.
    if (Succeeded(asset->Initialize()) && Succeeded(effect->Initialize())) return effect;
    effect->Uninitialize();
    return nullptr;
}

std::string Upper(std::string s) {
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Accepts a null effect and answers false, which lets ColouredEffect pass on a failed load
// unchecked.
bool SetEffectColor(CShaderEffect* effect, const CColor& colour) {
    CPropertyInfo* property = effect ? effect->FindProperty("Color") : nullptr;
    if (!property) return false;
    property->GetValueAccessor()->SetValue(effect, &colour);
    return true;
}

bool SaveArchivePackage(const std::string& dataFolder, const char* archivePath, const std::vector<CBaseClass*>& objects,
                        std::string& error) {
    // Asset paths are data-relative from the archive folder while saving.
    const std::string saved = CFilename::GetDataDirectory();
    CFilename::SetDataDirectory(dataFolder + "Quillmoor/");
    CPackageManager* manager = CPackageManager::Get();
    std::string relative = archivePath;
    // The prefix is cut by length alone, so archivePath must begin with it:
    // "Quillmoor\\Games\\A.pkg" becomes "Games\\A.pkg", resolved against the archive folder set
    // above.
    relative = relative.substr(std::string("Quillmoor\\").size());
    CPackage* package = manager->CreatePackage(MakeFilename(relative, kFolderData));
    for (CBaseClass* object : objects) package->AddObject(object);
    const bool ok = !Failed(manager->SavePackage(package));
    if (!ok) error = std::string("cannot save ") + archivePath;
    // Drops the shared manager, so the next Get starts with a new one; the package pointer must
    // not be used after this.
    CPackageManager::DestroyInstance();
    CFilename::SetDataDirectory(saved);
    return ok;
}

namespace {

// The effect with its colour held as a value of the object: a loaded effect's parameters start
// from their defaults, not from the file's initialisers. Null when the effect does not load.
CShaderEffect* ColouredEffect(const char* file, const char* id, const char* name, const CColor& colour,
                              std::vector<std::unique_ptr<CBaseClass>>& assets) {
    CShaderEffect* effect = LoadDataEffect(file, id, name, assets);
    if (!SetEffectColor(effect, colour)) {
        // The effect loaded but has no Color, so it must be released here, as the caller only sees
        // null.
        if (effect) effect->Uninitialize();
        return nullptr;
    }
    return effect;
}

// Plain concatenation, so folder must end with '/': "data/" and "Common\\Wall.fx" give
// "data/Common/Wall.fx".
std::string Native(const std::string& folder, std::string relative) {
    for (char& c : relative)
        if (c == '\\') c = '/';
    return folder + relative;
}

}  // namespace

bool WriteWallEffects(const std::string& dataFolder, std::string& error) {
    // Each colour is used twice: as the initialiser in the file's text and as the value set on the
    // loaded effect.
    const CColor wallColour(0.35f, 0.65f, 1.0f, 0.85f), shapeColour(0.1f, 0.9f, 1.0f, 1.0f);
    const std::pair<const char*, std::string> files[] = {
        {kWallEffectFile,
         WallEffectText("Wall: the wall body; \"Lerper\" fades a scored wall.", "Lerper", wallColour)},
        {kWallShapeEffectFile, WallEffectText("WallShape: the opening's outline; \"FlashLerper\" flashes it.",
                                              "FlashLerper", shapeColour)}};
    for (const auto& [file, text] : files) {
        const std::string path = Native(dataFolder, file);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The stream closes at the end of each pass, so both files are complete before they are
        // loaded below.
        std::ofstream out(path, std::ios::binary);
        out << text;
        if (!out) {
            error = "cannot write " + path;
            return false;
        }
    }
    // Asset paths are data-relative from the data folder; the package sits in the archive folder.
    const std::string saved = CFilename::GetDataDirectory();
    CFilename::SetDataDirectory(dataFolder);
    std::vector<std::unique_ptr<CBaseClass>> assets;
    CShaderEffect* wall = ColouredEffect(kWallEffectFile, "ID_SHADER_EFFECT_WALL", "WallShader", wallColour, assets);
    CShaderEffect* shape =
        ColouredEffect(kWallShapeEffectFile, "ID_SHADER_EFFECT_WALL_SHAPE", "WallShapeShader", shapeColour, assets);
    // Either effect may have loaded alone. The survivor is released before the assets it refers
    // to, and the directory is restored on this path too.
    if (!wall || !shape) {
        if (wall) wall->Uninitialize();
        if (shape) shape->Uninitialize();
        assets.clear();
        CFilename::SetDataDirectory(saved);
        error = "the wall effects do not load";
        return false;
    }
    auto* group = static_cast<CShaderGroup*>(CShaderGroup::CreateInstance());
    group->SetId("ID_SHADER_GROUP_WALL");
    group->SetName("WallShaders");
    // Only the wall effect joins the group; the shape effect goes into the package as an object of
    // its own.
    group->AddShader(wall);
    // Must follow the loads above, which resolve their files against the data folder itself.
    CFilename::SetDataDirectory(dataFolder + "Quillmoor/");
    CPackageManager* manager = CPackageManager::Get();
    std::string relative = kWallObjectsPackage;
    relative = relative.substr(std::string("Quillmoor\\").size());
    CPackage* package = manager->CreatePackage(MakeFilename(relative, kFolderData));
    package->AddObject(wall);
    package->AddObject(shape);
    package->AddObject(group);
    const bool ok = !Failed(manager->SavePackage(package));
    CPackageManager::DestroyInstance();
    // The assets go last, after the manager and its package, because the packaged effects still
    // refer to them.
    assets.clear();
    CFilename::SetDataDirectory(saved);
    if (!ok) error = std::string("cannot save ") + kWallObjectsPackage;
    return ok;
}

}  // namespace brisko::tools
