/*
 * Produces the data of the HUD: pictures as PNG, effect sources as text, a bitmap font, and a
 * package whose objects name those files. WriteHudData drives it all, writing pictures and effects
 * first, then building the font, then saving the package. The font and package steps depend on the
 * process-wide data directory of CFilename, which is switched for them and put back before a
 * normal return. Objects for the package are made by small helpers that set file names and ids.
 */
#include <memory>
#include <vector>
#include "HudData.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "core/CFilename.h"
#include "core/CPackage.h"
#include "core/CPackageManager.h"
#include "core/FilePaths.h"
#include "hud/CHudCursor.h"
#include "render/CShaderEffect.h"
#include "render/CShaderEffectAsset.h"
#include "render/CTextureAsset.h"
#include "scene/CSceneNode.h"
#include "sceneobjects/CFont.h"

namespace brisko::uigen {
namespace {

// A round pointer: a light disc with a dark ring, transparent outside, edges anti-aliased by
// 4 x 4 supersampling.
Image Pointer() {
    Image img(64, 64);
    for (int32_t y = 0; y < 64; ++y) {
        for (int32_t x = 0; x < 64; ++x) {
            int inner = 0, ring = 0;
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    // The samples sit at 1/8, 3/8, 5/8 and 7/8 of the texel, measured from the
                    // picture's centre at (32, 32).
                    const float dx = static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4.0f - 32.0f;
                    const float dy = static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4.0f - 32.0f;
                    const float d = std::sqrt(dx * dx + dy * dy);
                    if (d < 24.0f) ++inner;
                    else if (d < 30.0f) ++ring;
                }
            }
            // Alpha is the share of the 16 samples that hit the pointer: all 16 give 255, 8 give
            // 127.
            const uint32_t alpha = static_cast<uint32_t>((inner + ring) * 255 / 16);
            if (alpha == 0) continue;
            // The colour goes to the majority and a tie goes to the light disc. Only the outer
            // edge is therefore smoothed; the line between disc and ring stays hard.
            img.Set(x, y, ring > inner ? Argb(alpha, 0x20, 0x30, 0x50) : Argb(alpha, 0xF0, 0xF4, 0xFF));
        }
    }
    return img;
}

Image GaugeBackground() {
    Image img(128, 32);
    img.Fill(0, 0, 128, 32, Argb(255, 0x30, 0x30, 0x38));
    // The second fill covers all but a border two texels wide, so it has to come after the first.
    img.Fill(2, 2, 126, 30, Argb(255, 0x18, 0x18, 0x1C));
    return img;
}

// A light field with a dark one-pixel frame and a soft inner shadow along its top edge.
Image EditField() {
    Image img(256, 48);
    img.Fill(0, 0, 256, 48, Argb(255, 0x40, 0x48, 0x58));
    img.Fill(1, 1, 255, 47, Argb(255, 0xF4, 0xF6, 0xFA));
    for (int32_t y = 1; y < 5; ++y) {
        // The red value climbs 216, 223, 230, 237 over the four rows; the next step would be 244,
        // the 0xF4 of the field itself, so the shadow runs out without a visible edge.
        const uint32_t shade = static_cast<uint32_t>(0xD8 + (y - 1) * 7);
        img.Fill(1, y, 255, y + 1, Argb(255, shade, shade + 2, shade + 5));
    }
    return img;
}

Image GaugeFill() {
    Image img(128, 32);
    for (int32_t y = 0; y < 32; ++y) {
        // Green is brightest at the top edge, 192 + 48 = 240, falls to 192 at y = 16 and rises
        // again to 237 at y = 31, which keeps it within a byte.
        const uint32_t shade = static_cast<uint32_t>(0xC0 + (y < 16 ? 16 - y : y - 16) * 3);
        img.Fill(0, y, 128, y + 1, Argb(255, 0x30, shade, 0x40));
    }
    return img;
}

// Left to right from 0 to 254: a fill level p covers the texels whose value lies below p.
Image GaugeGradient() {
    Image img(128, 32);
    for (int32_t x = 0; x < 128; ++x) {
        // Column 64 gets 127 and the last column 253. Since the gauge effect compares value / 255
        // with the fill level, level 0 covers no column, 0.5 covers columns 0 to 64, and 1 covers
        // all of them.
        const uint32_t v = static_cast<uint32_t>(x * 255 / 128);
        img.Fill(x, 0, x + 1, 32, Argb(255, v, v, v));
    }
    return img;
}

// Render states shared by the passes of all three effects: ordinary alpha blending, no culling,
// and no depth test or write. The text is pasted in directly before the closing braces of a pass,
// so every state must end with a semicolon.
constexpr const char* kPassStates =
    "CullMode = None; AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; ZEnable = false; "
    "ZWriteEnable = false;";

// The explicit std::string makes the later additions string concatenation; two plain literals
// cannot be added. The line break after the leading effect comment is needed, as otherwise the
// comment would swallow the source behind it.
std::string HudEffect() {
    return std::string(
               "// StandardHud: a HUD bitmap, its texture times the item's opacity.\n"
               "texture DiffuseMap;\n"
               "float Opacity = 1.0;\n"
               "sampler2D DiffuseSampler = sampler_state {\n"
               "  Texture = <DiffuseMap>; MinFilter = Linear; MagFilter = Linear; MipFilter = None;\n"
               "  AddressU = Clamp; AddressV = Clamp;\n"
               "};\n"
               "float4 PS(float2 uv : TEXCOORD0) : COLOR0 {\n"
               "  float4 c = tex2D(DiffuseSampler, uv);\n"
               "  return float4(c.rgb, c.a * Opacity);\n"
               "}\n"
               "technique DefaultTechnique { pass P0 { PixelShader = compile ps_3_0 PS(); ") +
           kPassStates + " } }\n";
}

// The gradient texel acts as a threshold: where its red value is below GradientPercentage the fill
// shows, elsewhere the background. The comparison is strict, so a level of 0 shows no fill even at
// gradient value 0. Point sampling keeps neighbouring thresholds from being averaged. The fill's
// own alpha weighs the mix, so transparent parts of the fill map let the background through.
std::string GaugeEffect() {
    return std::string(
               "// StandardHudGauge: the fill map over the background where the gradient lies below the fill.\n"
               "texture BackgroundMap;\n"
               "texture GaugeMap;\n"
               "texture GradientMap;\n"
               "float Opacity = 1.0;\n"
               "float GradientPercentage = 0.0;\n"
               "sampler2D BackgroundSampler = sampler_state {\n"
               "  Texture = <BackgroundMap>; MinFilter = Point; MagFilter = Point; MipFilter = None;\n"
               "  AddressU = Clamp; AddressV = Clamp;\n"
               "};\n"
               "sampler2D GaugeSampler = sampler_state {\n"
               "  Texture = <GaugeMap>; MinFilter = Point; MagFilter = Point; MipFilter = None;\n"
               "  AddressU = Clamp; AddressV = Clamp;\n"
               "};\n"
               "sampler2D GradientSampler = sampler_state {\n"
               "  Texture = <GradientMap>; MinFilter = Point; MagFilter = Point; MipFilter = None;\n"
               "  AddressU = Clamp; AddressV = Clamp;\n"
               "};\n"
               "float4 PS(float2 uv : TEXCOORD0) : COLOR0 {\n"
               "  float4 background = tex2D(BackgroundSampler, uv);\n"
               "  float4 fill = tex2D(GaugeSampler, uv);\n"
               "  float filled = tex2D(GradientSampler, uv).r < GradientPercentage ? 1.0 : 0.0;\n"
               "  float4 c = lerp(background, fill, filled * fill.a);\n"
               "  return float4(c.rgb, c.a * Opacity);\n"
               "}\n"
               "technique DefaultTechnique { pass P0 { PixelShader = compile ps_3_0 PS(); ") +
           kPassStates + " } }\n";
}

// Holds two techniques: DefaultTechnique outputs the vertex colour alone, TechniqueWithTexture
// multiplies it by the glyph texel. Both scale only alpha by Opacity, and both need the shared
// pass states, which is why these are added twice.
std::string TextEffect() {
    return std::string(
               "// StandardTextHud: glyphs of a bitmap font in their vertex colour, times the item's opacity.\n"
               "texture Texture;\n"
               "float Opacity = 1.0;\n"
               "sampler2D TextureSampler = sampler_state {\n"
               "  Texture = <Texture>; MinFilter = Point; MagFilter = Point; MipFilter = None;\n"
               "  AddressU = Clamp; AddressV = Clamp;\n"
               "};\n"
               "float4 PS(float4 c : COLOR0) : COLOR0 { return float4(c.rgb, c.a * Opacity); }\n"
               "float4 PSTextured(float4 c : COLOR0, float2 uv : TEXCOORD0) : COLOR0 {\n"
               "  float4 t = tex2D(TextureSampler, uv) * c;\n"
               "  return float4(t.rgb, t.a * Opacity);\n"
               "}\n"
               "technique DefaultTechnique { pass P0 { PixelShader = compile ps_3_0 PS(); ") +
           kPassStates +
           " } }\n"
           "technique TechniqueWithTexture { pass P0 { PixelShader = compile ps_3_0 PSTextured(); " +
           kPassStates + " } }\n";
}

// Makes an asset that names its picture by data path and carries the id it has in the package. The
// caller takes the returned pointer and hands it to the package.
CTextureAsset* Texture(const char* file, const char* id) {
    auto* asset = static_cast<CTextureAsset*>(CTextureAsset::CreateInstance());
    asset->StoreAssetFilename(MakeFilename(file, kFolderData));
    asset->SetId(id);
    return asset;
}

}  // namespace

// The relative path is taken by value so that its backslashes can be turned into slashes in place.
// A folder of data and a path of A\B.png give data/A/B.png, with or without a slash at the end of
// the folder.
std::filesystem::path NativeDataPath(const std::string& folder, std::string relative) {
    std::replace(relative.begin(), relative.end(), '\\', '/');
    return std::filesystem::path(folder) / relative;
}

// Creates missing parent folders and replaces an existing file. A size of 0 counts as failure,
// which is how an empty result from the PNG encoder is reported, since writing nothing would leave
// the stream good.
bool WriteDataBytes(const std::filesystem::path& path, const void* data, size_t size, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (size == 0 || !out) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

// The effects only refer to their assets; the assets go once the package is gone.
CShaderEffect* MakeDataEffect(const char* file, const char* id, std::vector<std::unique_ptr<CBaseClass>>& assets) {
    auto* asset = static_cast<CShaderEffectAsset*>(CShaderEffectAsset::CreateInstance());
    // The caller's vector takes ownership at once, while the effect below merely points at the
    // asset. The vector must therefore outlive every use of the effect.
    assets.emplace_back(asset);
    asset->StoreAssetFilename(MakeFilename(file, kFolderData));
    auto* effect = static_cast<CShaderEffect*>(CShaderEffect::CreateInstance());
    effect->StoreShaderEffectAsset(asset);
    effect->SetId(id);
    return effect;
}

// Takes a path without extension and derives the metrics and bitmap names from it. The same helper
// serves the font that is built and the one stored in the package, so both name the same two
// files.
CFont* MakeDataFont(const char* path, int32_t size) {
    auto* font = static_cast<CFont*>(CFont::CreateInstance());
    font->SetFontName("DejaVu Sans");
    font->SetFontSize(size);
    font->SetMetricsFilename(MakeFilename(std::string(path) + ".fnt", kFolderData));
    font->SetBitmapFilename(MakeFilename(std::string(path) + ".png", kFolderData));
    return font;
}

bool BuildDataFont(const std::string& dataFolder, const char* path, int32_t size, std::string& error) {
    // Old files are removed first, so that finding the metrics file afterwards proves this run
    // wrote it.
    for (const char* extension : {".fnt", ".png"})
        std::filesystem::remove(NativeDataPath(dataFolder, std::string(path) + extension));
    std::filesystem::create_directories(NativeDataPath(dataFolder, path).parent_path());
    // The font's file names are data paths, so the data directory must already be dataFolder;
    // otherwise the check below looks in another place than the font does.
    CFont* font = MakeDataFont(path, size);
    const bool built =
        !Failed(font->Initialize()) && std::filesystem::exists(NativeDataPath(dataFolder, std::string(path) + ".fnt"));
    // Runs after success and failure alike, before the result is reported.
    font->Uninitialize();
    if (!built) error = std::string("cannot build the font ") + path;
    return built;
}

std::vector<NamedImage> DrawHudImages() {
    return {{kHudPointer, Pointer()},
            {kHudGaugeBackground, GaugeBackground()},
            {kHudGaugeFill, GaugeFill()},
            {kHudGaugeGradient, GaugeGradient()},
            {kHudEditField, EditField()}};
}

// Pairs of data path and effect source. The paths are the same constants that the effect assets in
// the package are given, which ties the objects to these files.
std::vector<std::pair<std::string, std::string>> HudEffects() {
    return {{kHudShader, HudEffect()}, {kHudGaugeShader, GaugeEffect()}, {kHudTextShader, TextEffect()}};
}

// The folder must end with a slash, because the archive folder is formed further down by plain
// concatenation: data/ gives data/Quillmoor/, but data would give dataQuillmoor/.
bool WriteHudData(const std::string& dataFolder, std::string& error) {
    for (const NamedImage& named : DrawHudImages()) {
        const std::vector<uint8_t> png = EncodePng(named.image);
        if (!WriteDataBytes(NativeDataPath(dataFolder, named.file), png.data(), png.size(), error)) return false;
    }
    for (const auto& [file, source] : HudEffects())
        if (!WriteDataBytes(NativeDataPath(dataFolder, file), source.data(), source.size(), error)) return false;

    // The data directory is shared by the whole process, so the caller's value is kept and
    // restored on the return paths that follow.
    const std::string saved = CFilename::GetDataDirectory();
    CFilename::SetDataDirectory(dataFolder);
    // The size must equal the one given to the package's font below, since that font refers to the
    // files built here.
    if (!BuildDataFont(dataFolder, kHudFont, 16, error)) {
        CFilename::SetDataDirectory(saved);
        return false;
    }

    // The package is saved from objects made here; the archive folder is its data folder.
    CFilename::SetDataDirectory(dataFolder + std::string("Quillmoor/"));
    CPackageManager* manager = CPackageManager::Get();
    CPackage* package = manager->CreatePackage(MakeFilename(kHudPackage, kFolderData));
    // Owns the shader assets until the package has been saved and the manager destroyed.
    std::vector<std::unique_ptr<CBaseClass>> effectAssets;
    package->AddObject(MakeDataEffect(kHudShader, "ID_SHADER_STANDARD_HUD", effectAssets));
    package->AddObject(MakeDataEffect(kHudGaugeShader, "ID_SHADER_STANDARD_HUD_GAUGE", effectAssets));
    package->AddObject(MakeDataEffect(kHudTextShader, "ID_SHADER_STANDARD_TEXT_HUD", effectAssets));
    package->AddObject(Texture(kHudPointer, "ID_HUD_POINTER"));
    package->AddObject(Texture(kHudGaugeBackground, "ID_HUD_GAUGE_BACKGROUND"));
    package->AddObject(Texture(kHudGaugeFill, "ID_HUD_GAUGE_FILL"));
    package->AddObject(Texture(kHudGaugeGradient, "ID_HUD_GAUGE_GRADIENT"));
    package->AddObject(Texture(kHudEditField, "ID_HUD_EDIT_FIELD"));
    // A second font object that only carries names, size and id; it is not initialized here, as
    // the files already exist.
    CFont* hudFont = MakeDataFont(kHudFont, 16);
    hudFont->SetId("ID_FONT_HUD");
    package->AddObject(hudFont);
    auto* cursorData = static_cast<CHudCursorData*>(CHudCursorData::CreateInstance());
    cursorData->SetId("ID_HUD_CURSOR_DATA");
    package->AddObject(cursorData);
    // The root for HUD items goes in with a name and an id but no children.
    auto* hudNode = static_cast<CSceneNode*>(CSceneNode::CreateInstance());
    hudNode->SetName("Hud");
    hudNode->SetId("ID_SCENEGRAPH_HUD");
    package->AddObject(hudNode);
    // The result is kept rather than returned at once, because the cleanup below has to run
    // whether or not saving worked.
    const bool savedOk = !Failed(manager->SavePackage(package));
    CPackageManager::DestroyInstance();
    // Cleared only after the manager is gone, because the package's effects still point at these
    // assets until then.
    effectAssets.clear();
    CFilename::SetDataDirectory(saved);
    if (!savedOk) {
        error = std::string("cannot save ") + kHudPackage;
        return false;
    }
    return true;
}

}  // namespace brisko::uigen
