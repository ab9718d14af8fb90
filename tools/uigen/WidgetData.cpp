/*
 * Draws the widget pictures in code, composes two effect sources as text, and writes both to the
 * data folder together with two fonts and a package of linked widget objects. The pictures come
 * from small colour functions that Draw samples, built on the shape tests InStar, Capsule and
 * InHand. WriteWidgetData runs the stages in order: loose files first, then fonts, then the
 * package, whose objects PackageBuilder creates and AddSide wires for one screen side at a time.
 * The later stages share the global data directory of CFilename, which is switched along the way
 * and put back before returning.
 */
#include "WidgetData.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "HudData.h"
#include "MenuSounds.h"
#include "shell/CGame.h"
#include "sound/CSoundAsset.h"
#include "core/CFilename.h"
#include "core/CPackage.h"
#include "core/CPackageManager.h"
#include "core/FilePaths.h"
#include "hud/CHudBitmap.h"
#include "hud/CHudText.h"
#include "render/CShaderEffect.h"
#include "render/CShaderEffectAsset.h"
#include "render/CTextureAsset.h"
#include "sceneobjects/CFont.h"
#include "widgets/CHudCirclingBitmap.h"
#include "widgets/CHudHandHelper.h"
#include "widgets/CHudScoreText.h"
#include "widgets/CMenuManager.h"
#include "widgets/CScoreVisualGame.h"
#include "widgets/CScoreVisualText.h"

namespace brisko::uigen {
namespace {

constexpr float kTwoPi = 6.2831855f;

// Colour with straight, not premultiplied, alpha and components meant for 0 to 1.
struct Rgba {
    float r, g, b, a;
};

// A picture from a colour function over pixel coordinates, 4 x 4 supersampled; the colour
// function answers a = 0 outside the shape.
Image Draw(int32_t w, int32_t h, const std::function<Rgba(float x, float y)>& at) {
    Image img(w, h);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    const Rgba c = at(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4.0f,
                                      static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4.0f);
                    // Colour is weighted by alpha so that empty samples, which answer black with a
                    // = 0, do not darken the rim of a shape.
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            // Nothing was hit, so the pixel keeps what Image starts with; the test also keeps the
            // divisions by a below from dividing by zero.
            if (a <= 0.0f) continue;
            auto byte = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
            // Alpha is the mean over 16 samples, while colour is divided by the alpha sum to undo
            // the weighting. With 8 of 16 samples opaque white, a and r are both 8, so the alpha
            // byte is 128 and red stays 255. Alpha goes into the top byte, blue into the lowest.
            img.Set(x, y, byte(a / 16.0f) << 24 | byte(r / a) << 16 | byte(g / a) << 8 | byte(b / a));
        }
    }
    return img;
}

// Inside a five-pointed star of outer radius ro and inner radius ri centred at (cx, cy), top up.
bool InStar(float x, float y, float cx, float cy, float ro, float ri) {
    float px[10], py[10];
    for (int i = 0; i < 10; ++i) {
        // Corners are 36 degrees apart, starting a quarter turn back, which points up because y
        // grows downwards.
        const float a = static_cast<float>(i) * kTwoPi / 10.0f - kTwoPi / 4.0f;
        const float r = (i % 2) ? ri : ro;
        px[i] = cx + r * std::cos(a);
        py[i] = cy + r * std::sin(a);
    }
    bool inside = false;
    // Even-odd rule: an edge from corner j to corner i that crosses the ray to the right of the
    // point flips the answer. The first half of the test skips edges that do not span y,
    // horizontal ones among them, so the divisor is not zero.
    for (int i = 0, j = 9; i < 10; j = i++)
        if ((py[i] > y) != (py[j] > y) && x < (px[j] - px[i]) * (y - py[i]) / (py[j] - py[i]) + px[i]) inside = !inside;
    return inside;
}

// The larger star sets the silhouette and the smaller one inside it leaves a darker rim. The fill
// deepens downwards: at y = 32, t is 0.5, giving green 0.795 and blue 0.225.
Image Star() {
    return Draw(64, 64, [](float x, float y) {
        if (!InStar(x, y, 32, 33, 30, 12)) return Rgba{0, 0, 0, 0};
        if (!InStar(x, y, 32, 33, 25, 10)) return Rgba{0.75f, 0.45f, 0.05f, 1};
        const float t = y / 64.0f;
        return Rgba{1.0f, 0.92f - 0.25f * t, 0.35f - 0.25f * t, 1};
    });
}

// Uses the same outer star as Star, so the two pictures can take each other's place without a
// shift.
Image StarEmpty() {
    return Draw(64, 64, [](float x, float y) {
        if (!InStar(x, y, 32, 33, 30, 12)) return Rgba{0, 0, 0, 0};
        if (!InStar(x, y, 32, 33, 26, 10.5f)) return Rgba{0.55f, 0.58f, 0.66f, 0.9f};
        return Rgba{0.16f, 0.17f, 0.22f, 0.6f};
    });
}

// Distance from (x, y) to the segment from a to b; comparing it with a radius gives a bar with
// round ends. Clamping t makes points beyond an end measure to that end. The ends must differ, as
// the squared length is the divisor. For the segment (32, 40) to (32, 46), the point (40, 43)
// gives t = 0.5 and distance 8.
float Capsule(float x, float y, float ax, float ay, float bx, float by) {
    const float vx = bx - ax, vy = by - ay;
    const float t = std::clamp(((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
    const float dx = x - ax - vx * t, dy = y - ay - vy * t;
    return std::sqrt(dx * dx + dy * dy);
}

// An open hand, palm towards the viewer: a palm, four fingers and a thumb.
bool InHand(float x, float y) {
    // Coordinates are those of the 64 x 64 hand picture; a caller with another size maps into them
    // first, as HandHelp does.
    if (Capsule(x, y, 32, 40, 32, 46) < 15) return true;
    const float fingers[4][4] = {{20, 36, 17, 12}, {28, 34, 27, 7}, {36, 34, 37, 8}, {44, 37, 47, 15}};
    for (const auto& f : fingers)
        if (Capsule(x, y, f[0], f[1], f[2], f[3]) < 4.2f) return true;
    return Capsule(x, y, 20, 46, 9, 34) < 4.5f;
}

Image Hand() {
    return Draw(64, 64, [](float x, float y) {
        if (!InHand(x, y)) return Rgba{0, 0, 0, 0};
        // An inside point counts as rim when a step of 1.5 pixels left, right, up or down leaves
        // the hand, so the outline is cut from the shape and does not widen it.
        const bool edge = !InHand(x - 1.5f, y) || !InHand(x + 1.5f, y) || !InHand(x, y - 1.5f) || !InHand(x, y + 1.5f);
        return edge ? Rgba{0.25f, 0.35f, 0.55f, 1} : Rgba{0.96f, 0.97f, 1.0f, 1};
    });
}

// Three quarters of a ring, clockwise from the top, ending in an arrow head.
Image CircularArrow() {
    return Draw(128, 128, [](float x, float y) {
        const float dx = x - 64, dy = y - 64;
        const float d = std::sqrt(dx * dx + dy * dy);
        // Fraction of a turn, 0 at the top and growing clockwise: a point straight right gives
        // 0.25. The left half comes out negative and is shifted up by one, so straight left gives
        // 0.75.
        float turn = std::atan2(dx, -dy) / kTwoPi;
        if (turn < 0) turn += 1.0f;
        const Rgba colour{0.45f, 0.85f, 1.0f, 1};
        // The band stops at 0.72, already inside the head, whose base lies near 0.70, so no gap
        // shows between them.
        if (d > 44 && d < 54 && turn > 0.04f && turn < 0.72f) return colour;
        // The head at three quarters, pointing along the turn.
        const float a = 0.75f * kTwoPi;
        const float hx = 64 + 49 * std::sin(a), hy = 64 - 49 * std::cos(a);
        const float tx = std::cos(a), ty = std::sin(a);   // direction of the turn
        const float along = (x - hx) * tx + (y - hy) * ty, across = (x - hx) * -ty + (y - hy) * tx;
        // With the centre at (15, 64) and the turn pointing straight up, the half width is 15 at
        // the base, y = 78, and shrinks to 0 at the tip, y = 58.
        if (along > -14 && along < 6 && std::fabs(across) < (6 - along) * 0.75f) return colour;
        return Rgba{0, 0, 0, 0};
    });
}

// A banner that says "raise a hand" in pictures: a rounded plate, a hand and an upward arrow.
Image HandHelp() {
    return Draw(256, 64, [](float x, float y) {
        // The nearest point of a rectangle inset by 12 pixels; anything farther than 12 from it is
        // outside, which rounds the corners.
        const float rx = std::clamp(x, 12.0f, 244.0f), ry = std::clamp(y, 12.0f, 52.0f);
        if (std::hypot(x - rx, y - ry) > 12) return Rgba{0, 0, 0, 0};
        // Maps banner pixels into InHand's coordinates, with (72, 32) landing on (32, 34). Steps
        // shrink by 0.85 there, so the hand appears about 1.18 times larger.
        const float hx = (x - 72) * 0.85f + 32, hy = (y - 32) * 0.85f + 34;
        if (InHand(hx, hy)) return Rgba{0.96f, 0.97f, 1.0f, 1};
        const bool shaft = std::fabs(x - 176) < 5 && y > 24 && y < 52;
        // The half width grows from 0 at y = 10 to 14.4 at y = 26; the shaft starts at 24, so the
        // two overlap without a seam.
        const bool head = y >= 10 && y <= 26 && std::fabs(x - 176) < (y - 10) * 0.9f;
        if (shaft || head) return Rgba{0.45f, 0.85f, 1.0f, 1};
        return Rgba{0.08f, 0.12f, 0.22f, 0.8f};
    });
}

// Shared by the passes of both effects. The blend factors expect straight alpha, so the pixel
// shaders must not return premultiplied colour.
constexpr const char* kWidgetPassStates =
    "CullMode = None; AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; ZEnable = false; "
    "ZWriteEnable = false;";

// The named texture must be declared earlier in the source, as HandCircleEffect does. Clamping
// keeps rotated lookups outside 0 to 1 from repeating the picture.
std::string Sampler(const char* name, const char* texture) {
    return std::string("sampler2D ") + name + " = sampler_state {\n  Texture = <" + texture +
           ">; MinFilter = Linear; MagFilter = Linear; MipFilter = None;\n  AddressU = Clamp; AddressV = Clamp;\n};\n";
}

std::string HandCircleEffect() {
    // The shader measures its turn clockwise from the top, so Lerper = 0.25 leaves the picture
    // visible in the upper right quarter. The arrow lookup is rotated back by the angle, which
    // turns the arrow clockwise: after a quarter turn, the right-hand side reads the texture's
    // top. Over divides by the joint alpha to give straight colour again.
    return std::string(
               "// HudHandCircle: a hand over a circling arrow, over a picture shown round the clock up to Lerper.\n"
               "texture DiffuseMap;\n"
               "texture HandMap;\n"
               "texture CircularArrowMap;\n"
               "float Opacity = 1.0;\n"
               "float HandOpacity = 1.0;\n"
               "float ArrowOpacity = 1.0;\n"
               "float ArrowSpeed = 1.0;\n"
               "float Lerper = 1.0;\n"
               "float Time : TIME;\n") +
           Sampler("DiffuseSampler", "DiffuseMap") + Sampler("HandSampler", "HandMap") +
           Sampler("ArrowSampler", "CircularArrowMap") +
           "// A texture that is not set reads opaque black, so black texels count as empty.\n"
           "float4 Layer(float4 c) { return float4(c.rgb, max(max(c.r, c.g), c.b) > 0.0 ? c.a : 0.0); }\n"
           "float4 Over(float4 top, float4 under) {\n"
           "  float a = top.a + under.a * (1.0 - top.a);\n"
           "  float3 rgb = (top.rgb * top.a + under.rgb * under.a * (1.0 - top.a)) / max(a, 0.00001);\n"
           "  return float4(rgb, a);\n"
           "}\n"
           "// The menu ring's band comes in clip space (identity transforms); bitmaps come pre-transformed.\n"
           "float4x4 WorldViewProj : WORLDVIEWPROJECTION;\n"
           "struct VSIn { float3 Pos : POSITION; float2 Uv : TEXCOORD0; };\n"
           "float4 VS(VSIn i, out float2 oUv : TEXCOORD0) : POSITION {\n"
           "  oUv = i.Uv;\n"
           "  return mul(float4(i.Pos, 1), WorldViewProj);\n"
           "}\n"
           "float4 PS(float2 uv : TEXCOORD0) : COLOR0 {\n"
           "  float2 d = uv - 0.5;\n"
           "  float turn = frac(atan2(d.x, -d.y) / 6.2831855 + 1.0);\n"
           "  float4 picture = Layer(tex2D(DiffuseSampler, uv));\n"
           "  picture.a *= (Lerper >= 1.0 || turn <= Lerper) ? 1.0 : 0.0;\n"
           "  float angle = Time * ArrowSpeed * 6.2831855;\n"
           "  float s = sin(angle);\n"
           "  float c = cos(angle);\n"
           "  float2 r = float2(d.x * c + d.y * s, -d.x * s + d.y * c) + 0.5;\n"
           "  float4 arrow = Layer(tex2D(ArrowSampler, r));\n"
           "  arrow.a *= ArrowOpacity;\n"
           "  float4 hand = Layer(tex2D(HandSampler, uv));\n"
           "  hand.a *= HandOpacity;\n"
           "  float4 o = Over(hand, Over(arrow, picture));\n"
           "  return float4(o.rgb, o.a * Opacity);\n"
           "}\n"
           "technique DefaultTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); "
           "PixelShader = compile ps_3_0 PS(); " +
           kWidgetPassStates + " } }\n";
}

// Two techniques: one colours from the vertices alone, the other multiplies in the glyph texture
// first. Point filtering takes glyph texels unblended. A white vertex comes out as (1.0, 0.86,
// 0.4).
std::string ScoreTextEffect() {
    return std::string(
               "// GameTextScore: score glyphs in their vertex colour tinted gold, times the item's opacity.\n"
               "texture Texture;\n"
               "float Opacity = 1.0;\n"
               "sampler2D TextureSampler = sampler_state {\n"
               "  Texture = <Texture>; MinFilter = Point; MagFilter = Point; MipFilter = None;\n"
               "  AddressU = Clamp; AddressV = Clamp;\n"
               "};\n"
               "static const float3 Gold = float3(1.0, 0.86, 0.4);\n"
               "float4 PS(float4 c : COLOR0) : COLOR0 { return float4(c.rgb * Gold, c.a * Opacity); }\n"
               "float4 PSTextured(float4 c : COLOR0, float2 uv : TEXCOORD0) : COLOR0 {\n"
               "  float4 t = tex2D(TextureSampler, uv) * c;\n"
               "  return float4(t.rgb * Gold, t.a * Opacity);\n"
               "}\n"
               "technique DefaultTechnique { pass P0 { PixelShader = compile ps_3_0 PS(); ") +
           kWidgetPassStates +
           " } }\n"
           "technique TechniqueWithTexture { pass P0 { PixelShader = compile ps_3_0 PSTextured(); " +
           kWidgetPassStates + " } }\n";
}

struct FontFile {
    const char* path;
    int32_t size;
    const char* id;
};
// Read twice, once to build the font files and once to make the package's font objects. The first
// entry becomes the font of the score texts, so its place matters.
constexpr FontFile kFonts[] = {{kScoreFont, 24, "ID_SCORE_FONT_TRACK_SELECTION"},
                               {kScore2pFont, 18, "ID_SCORE_2P_FONT_TRACK_SELECTION"}};

// Objects of the package, made and linked here; the package keeps them.
class PackageBuilder {
public:
    explicit PackageBuilder(CPackage* package) : m_package(package) {}

    // The cast is unchecked, so T's CreateInstance must really return a T. Without an id the
    // object gets none here and is reached through the links set on other objects.
    template <typename T>
    T* Add(const char* id = nullptr) {
        auto* object = static_cast<T*>(T::CreateInstance());
        if (id) object->SetId(id);
        m_package->AddObject(object);
        return object;
    }
    CTextureAsset* Texture(const char* file, const char* id) {
        auto* asset = Add<CTextureAsset>(id);
        asset->StoreAssetFilename(MakeFilename(file, kFolderData));
        return asset;
    }
    CShaderEffect* Effect(const char* file, const char* id) {
        CShaderEffect* effect = MakeDataEffect(file, id, m_effectAssets);
        m_package->AddObject(effect);
        return effect;
    }
    // A text item in percent of the screen, centred on its position.
    template <typename T>
    T* Text(CFont* font, float x, float y) {
        T* text = Add<T>();
        text->SetFont(font);
        text->SetWidth(0);
        text->SetHeight(0);
        text->SetPercentageWidth(12.0f);
        text->SetPercentageHeight(8.0f);
        text->SetPercentageX(x);
        text->SetPercentageY(y);
        text->SetHorizontalAlignment(FRAME_2D_HORIZONTAL_ALIGNMENT_Center);
        text->SetVerticalAlignment(FRAME_2D_VERTICAL_ALIGNMENT_Center);
        text->SetHorizontalAlign(HORIZONTAL_ALIGN_Center);
        text->SetVerticalAlign(VERTICAL_ALIGN_Center);
        text->SetTextColor(CColor{1, 1, 1, 1});
        text->SetText("0");
        return text;
    }
    // The percentages refer to screen width and height, so a square picture needs unequal numbers:
    // at 1920 x 1080, 4.0 by 7.1 is about 77 x 77 pixels.
    CHudBitmap* Bitmap(CTextureAsset* texture, float x, float y, float w, float h) {
        auto* b = Add<CHudBitmap>();
        b->SetTexture(texture);
        b->SetWidth(0);
        b->SetHeight(0);
        b->SetPercentageX(x);
        b->SetPercentageY(y);
        b->SetPercentageWidth(w);
        b->SetPercentageHeight(h);
        b->SetHorizontalAlignment(FRAME_2D_HORIZONTAL_ALIGNMENT_Center);
        b->SetVerticalAlignment(FRAME_2D_VERTICAL_ALIGNMENT_Center);
        return b;
    }

private:
    CPackage* m_package;
    // Filled through MakeDataEffect and owned here, so the assets last until the builder goes out
    // of scope, after the package is saved.
    std::vector<std::unique_ptr<CBaseClass>> m_effectAssets;
};

// Builds one side's widgets, mirrored about the middle of the screen. The leader mark and the
// larger high-score mark share one star texture.
void AddSide(PackageBuilder& b, CFont* font, CTextureAsset* star, bool right) {
    const float x = right ? 88.0f : 12.0f;
    auto* visual = b.Add<CScoreVisualGame>(right ? "ID_SCORE_VISUAL_GAME_RIGHT" : "ID_SCORE_VISUAL_GAME_LEFT");
    visual->SetAvatarSide(right ? AVATAR_SIDE_Right : AVATAR_SIDE_Left);
    // The same text is linked twice, as the visual's score and as the final text of the flying
    // score, so both work on a single item.
    auto* score = b.Text<CHudScoreText>(font, x, 8.0f);
    visual->SetScoreText(score);
    visual->SetLeaderHud(b.Bitmap(star, x, 16.0f, 4.0f, 7.1f));
    CHudBitmap* best = b.Bitmap(star, x, 24.0f, 6.0f, 10.7f);
    best->SetAppearDuration(0.2f);
    visual->SetHiScore(best);
    auto* flying = b.Add<CScoreVisualText>(right ? "ID_RIGHT_TEXT_SCORE" : "ID_LEFT_TEXT_SCORE");
    flying->SetHudText1(b.Text<CHudText>(font, x, 50.0f));
    flying->SetHudText2(b.Text<CHudText>(font, x, 50.0f));
    flying->SetHudText3(b.Text<CHudText>(font, x, 50.0f));
    flying->SetFinalHudText(score);
}

}  // namespace

std::vector<NamedImage> DrawWidgetImages() {
    return {{kStarTexture, Star()},
            {kStarEmptyTexture, StarEmpty()},
            {kHandTexture, Hand()},
            {kCircularArrowTexture, CircularArrow()},
            {kHandHelpTexture, HandHelp()}};
}

std::vector<std::pair<std::string, std::string>> WidgetEffects() {
    return {{kHandCircleShader, HandCircleEffect()}, {kScoreTextShader, ScoreTextEffect()}};
}

// Stops at the first failure and returns false; files already written stay on disk.
bool WriteWidgetData(const std::string& dataFolder, std::string& error) {
    for (const NamedImage& named : DrawWidgetImages()) {
        const std::vector<uint8_t> png = EncodePng(named.image);
        if (!WriteDataBytes(NativeDataPath(dataFolder, named.file), png.data(), png.size(), error)) return false;
    }
    for (const auto& [file, source] : WidgetEffects())
        if (!WriteDataBytes(NativeDataPath(dataFolder, file), source.data(), source.size(), error)) return false;

    // Copied before the switch because the directory is global; from here on every way out has to
    // restore it.
    const std::string saved = CFilename::GetDataDirectory();
    CFilename::SetDataDirectory(dataFolder);
    for (const FontFile& f : kFonts) {
        if (!BuildDataFont(dataFolder, f.path, f.size, error)) {
            CFilename::SetDataDirectory(saved);
            return false;
        }
    }

    // The package lies in the archive folder, so its filename is made with the directory pointing
    // there, once the fonts have been built against the plain data folder.
    CFilename::SetDataDirectory(dataFolder + std::string("Quillmoor/"));
    CPackageManager* manager = CPackageManager::Get();
    CPackage* package = manager->CreatePackage(MakeFilename(kWidgetPackage, kFolderData));
    PackageBuilder b(package);
    CShaderEffect* handCircle = b.Effect(kHandCircleShader, "ID_SHADER_HUD_HAND_CIRCLE");
    b.Effect(kScoreTextShader, "ID_GAME_TEXT_SCORE_SHADER");
    CTextureAsset* star = b.Texture(kStarTexture, "ID_HUD_ASSET_STAR");
    b.Texture(kStarEmptyTexture, "ID_HUD_ASSET_STAR_EMPTY");
    CTextureAsset* hand = b.Texture(kHandTexture, "ID_HUD_ASSET_HAND");
    CTextureAsset* arrow = b.Texture(kCircularArrowTexture, "ID_HUD_ASSET_CIRCULAR_ARROW");
    CTextureAsset* help = b.Texture(kHandHelpTexture, "ID_HUD_ASSET_HAND_HELP");
    CFont* scoreFont = nullptr;
    for (const FontFile& f : kFonts) {
        CFont* font = MakeDataFont(f.path, f.size);
        font->SetId(f.id);
        package->AddObject(font);
        // The first font goes to AddSide; the second is stored under its Id without a link made
        // here.
        if (!scoreFont) scoreFont = font;
    }
    std::vector<CSoundAsset*> sounds;
    for (const SMenuSound& sound : kMenuSounds) {
        auto* asset = b.Add<CSoundAsset>(sound.id);
        asset->StoreAssetFilename(MakeFilename(std::string(kMenuSoundFolder) + sound.file, kFolderData));
        sounds.push_back(asset);
    }
    // The loaded manager is the running one: its links are written by Id, so loading keeps them
    // (the game is the program's own object, not part of the package).
    auto* menus = b.Add<CMenuManager>("ID_MENU_MANAGER");
    // Relies on the order of kMenuSounds, which needs at least three entries: entering, focus,
    // exiting.
    menus->SetEnteringEffect(sounds[0]);
    menus->SetFocusEffect(sounds[1]);
    menus->SetExitingEffect(sounds[2]);
    // Stands in for the program's game so the link is saved by Id; not part of the package.
    std::unique_ptr<CBaseClass> gameStandIn(CGame::CreateInstance());
    // Owned by the unique_ptr until the function returns, so the menu manager's link stays valid
    // while SavePackage runs.
    auto* game = static_cast<CGame*>(gameStandIn.get());
    game->SetId("ID_GAME");
    menus->SetGame(game);
    AddSide(b, scoreFont, star, false);
    AddSide(b, scoreFont, star, true);

    auto* helper = b.Add<CHudHandHelper>("ID_HUD_MENU_HAND_HELPER");
    helper->SetDistanceFromCenterInPercentage(8.0f);
    // At 1920 x 1080 this is about 576 x 144 pixels, which keeps the 4 to 1 shape of the 256 x 64
    // banner.
    helper->SetHelpText(b.Bitmap(help, 50.0f, 30.0f, 30.0f, 13.3f));
    auto* circling = b.Add<CHudCirclingBitmap>();
    circling->SetHandShader(handCircle);
    circling->SetArrowMap(arrow);
    circling->SetWidth(0);
    circling->SetHeight(0);
    // Same centre as the hand bitmap below and twice its size, so the arrow runs round the hand.
    circling->SetPercentageX(50.0f);
    circling->SetPercentageY(55.0f);
    circling->SetPercentageWidth(12.0f);
    circling->SetPercentageHeight(21.3f);
    circling->SetHorizontalAlignment(FRAME_2D_HORIZONTAL_ALIGNMENT_Center);
    circling->SetVerticalAlignment(FRAME_2D_VERTICAL_ALIGNMENT_Center);
    helper->SetArrowBitmap(circling);
    helper->SetHandBitmap(b.Bitmap(hand, 50.0f, 55.0f, 6.0f, 10.7f));

    // The result is kept so that the manager is destroyed and the directory restored whether or
    // not the save worked.
    const bool savedOk = !Failed(manager->SavePackage(package));
    CPackageManager::DestroyInstance();
    CFilename::SetDataDirectory(saved);
    if (!savedOk) {
        error = std::string("cannot save ") + kWidgetPackage;
        return false;
    }
    return true;
}

}  // namespace brisko::uigen
