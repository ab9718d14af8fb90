// Bitmaps, texts and gauges drawn by the scene graph's 2D pass on the software rasteriser with
// the data set's HUD effects, textures and font, compared with a reviewed golden image; probes on
// rectangle edges; the font's shader and "Opacity" are as before each text draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "BuildPaths.h"
#include "brisko_render_testing/GoldenImage.h"
#include "brisko_hud_testing/HudPixelFixture.h"
#include "hud/CHudBitmap.h"
#include "hud/CHudGauge.h"
#include "hud/CHudManager.h"
#include "hud/CHudText.h"
#include "hud/HudClasses.h"
#include "hud/HudEffects.h"
#include "hud/HudViewHooks.h"
#include "render/CRenderer.h"
#include "render/CShaderEffect.h"
#include "render/CShaderEffectAsset.h"
#include "render/CTexture.h"
#include "render/CTextureAsset.h"
#include "scene/CSceneGraph.h"
#include "scene/SceneClasses.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "sceneobjects/CFont.h"
#include "toolkit/ToolkitClasses.h"

namespace brisko::test {
namespace {

class HudPixelTest : public HudPixelFixture {
protected:
    void SetUp() override {
        // The render set-up comes first because the HUD and its effects are loaded on top of it.
        RenderFixture::SetUp();
        OpenHud();
        // A fatal assertion inside OpenHud returns only from OpenHud. Without this check the lines
        // below would go on with a HUD that was not opened.
        if (HasFatalFailure()) return;
        m_hud->SetHudShader(Effect("Common\\Shaders\\Hud\\StandardHud.fx", "ID_SHADER_STANDARD_HUD"));
        m_hud->SetHudGaugeShader(Effect("Common\\Shaders\\Hud\\StandardHudGauge.fx", "ID_SHADER_STANDARD_HUD_GAUGE"));
        m_hud->SetTextShader(Effect("Common\\Shaders\\Hud\\StandardTextHud.fx", "ID_SHADER_STANDARD_TEXT_HUD"));
        LoadFont(16, "Common\\Fonts\\HudText16.fnt", "Common\\Fonts\\HudText16.png");
        BuildGraph();
    }
    void TearDown() override {
        // The HUD is closed while the renderer is still up, the reverse of the order in SetUp.
        CloseHud();
        RenderFixture::TearDown();
    }
    CHudText* Text(int32_t x, int32_t y, int32_t w, int32_t h, const char* text, EHorizontalAlign ha,
                   EVerticalAlign va) {
        auto* t = Item<CHudText>(x, y, w, h);
        t->SetFont(m_font);
        t->SetText(text);
        t->SetTextColor(CColor(1, 1, 1, 1));
        // Keeps the box at the size given here. Right, centre and bottom alignment need a box
        // larger than the text to show a difference.
        t->SetAutomaticResize(false);
        t->SetHorizontalAlign(ha);
        t->SetVerticalAlign(va);
        return t;
    }
    CHudGauge* Gauge(int32_t x, float fill) {
        auto* g = Item<CHudGauge>(x, 200, 96, 32);
        g->SetBackgroundMap(m_background);
        g->SetGaugeMap(m_fill);
        g->SetGradientMap(m_gradient);
        g->SetTargetGaugePercentage(fill);
        // Takes the displayed fill straight to the target, so the first frame already shows it and
        // not a step on the way.
        g->SnapToTarget(false);
        return g;
    }
    void BuildHud() {
        // The three maps are loaded before the gauges at the end are made, because Gauge reads
        // them from the members.
        m_background = Texture("Common\\Textures\\Hud\\GaugeBackground.png");
        m_fill = Texture("Common\\Textures\\Hud\\GaugeFill.png");
        m_gradient = Texture("Common\\Textures\\Hud\\GaugeGradient.png");
        auto* faded = Item<CHudBitmap>(8, 8, 64, 64);
        faded->SetTexture(Texture("Common\\Textures\\Hud\\Pointer.png"));
        faded->SetOpacity(0.5f);
        auto* turned = Item<CHudBitmap>(88, 24, 64, 32);
        turned->SetTexture(m_fill);
        turned->SetRotationAngle(0.5f);
        auto* cropped = Item<CHudBitmap>(168, 24, 64, 32);
        cropped->SetDynamicTexture(m_gradient->GetTexture());
        // The source is 64 x 32, the same size as the drawn box, so the picture is cropped without
        // being scaled.
        cropped->TextureSourceRect = CIntRect(64, 0, 128, 32);
        Text(8, 90, 140, 24, "Centre", HORIZONTAL_ALIGN_Center, VERTICAL_ALIGN_Top);
        Text(160, 90, 140, 24, "Right", HORIZONTAL_ALIGN_Right, VERTICAL_ALIGN_Top);
        Text(8, 120, 140, 30, "Bottom", HORIZONTAL_ALIGN_Left, VERTICAL_ALIGN_Bottom);
        // Deliberately wider than its 100 pixels, so the golden image also covers text that does
        // not fit.
        Text(160, 120, 100, 30, "A text far too long for its box", HORIZONTAL_ALIGN_Left, VERTICAL_ALIGN_Top);
        Text(8, 156, 200, 30, "Wide", HORIZONTAL_ALIGN_Left, VERTICAL_ALIGN_Top)->SetWidthScale(2.0f);
        // Empty, half and full. Each is 96 wide, covering x 8 to 103, 112 to 207 and 216 to 311,
        // so the gaps between them stay background.
        m_gauges = {Gauge(8, 0.0f), Gauge(112, 0.5f), Gauge(216, 1.0f)};
    }
    // The frame is cleared to opaque black, the value the tests compare with to find pixels where
    // nothing was drawn.
    std::vector<uint32_t> Draw() { return DrawFrame(0xFF000000u); }

    CTextureAsset* m_background = nullptr;
    CTextureAsset* m_fill = nullptr;
    CTextureAsset* m_gradient = nullptr;
    std::vector<CHudGauge*> m_gauges;
};

TEST_F(HudPixelTest, MatchesTheReviewedGolden) {
    BuildHud();
    // Everything placed by BuildHud is in this one image, so moving or adding an element there
    // changes the comparison.
    const std::vector<uint32_t> pixels = Draw();
    ExpectMatchesGolden(pixels, kWidth, kHeight, BRISKO_HUD_GOLDEN_DIR, "Hud");
}

TEST_F(HudPixelTest, GaugeEdgesAreExact) {
    BuildHud();
    const std::vector<uint32_t> pixels = Draw();
    // Pixels are stored row by row. The row is widened before the multiplication so that the index
    // is computed in size_t.
    auto at = [&](int32_t x, int32_t y) { return pixels[static_cast<size_t>(y) * kWidth + x]; };
    // The fill map's first and last rows where the gauge is full; the background's border where
    // it is empty; nothing outside the rectangles.
    EXPECT_EQ(at(216, 200), 0xFF30F040u);
    EXPECT_EQ(at(311, 231), 0xFF30ED40u);
    EXPECT_EQ(at(215, 200), 0xFF000000u);
    // Right and bottom edges are exclusive: the full gauge ends at x = 216 + 96 = 312 and y = 200
    // + 32 = 232, so 311 and 231 are the last pixels drawn.
    EXPECT_EQ(at(312, 231), 0xFF000000u);
    EXPECT_EQ(at(216, 232), 0xFF000000u);
    EXPECT_EQ(at(8, 200), 0xFF303038u);
    EXPECT_EQ(at(103, 231), 0xFF303038u);
    // Half full: filled on the left, background on the right.
    EXPECT_EQ(at(112 + 10, 216) & 0xFFFF00FFu, 0xFF300040u);
    // Column 90 of 96 lies past the half-way column 48, so only the background map shows.
    EXPECT_EQ(at(112 + 90, 216), 0xFF18181Cu);
}

// A source rectangle needs the run-time texture and its surface size; without them the bitmap
// shows its whole texture, as one without a source rectangle does.
TEST_F(HudPixelTest, SourceRectangleWithoutRuntimeTextureDrawsTheWholeTexture) {
    CTextureAsset* fill = Texture("Common\\Textures\\Hud\\GaugeFill.png");
    // Three boxes of equal size and x, at y = 8, 48 and 88, so a pixel of the first has its
    // counterparts 40 and 80 rows below.
    auto* plain = Item<CHudBitmap>(8, 8, 64, 32);
    plain->SetTexture(fill);
    auto* noDynamic = Item<CHudBitmap>(8, 48, 64, 32);
    noDynamic->SetTexture(fill);
    // The rectangle is set but no run-time texture is, so there is no surface size to relate it
    // to.
    noDynamic->TextureSourceRect = CIntRect(10, 0, 20, 10);
    auto* zeroSurface = Item<CHudBitmap>(8, 88, 64, 32);
    zeroSurface->SetTexture(fill);
    // Never given a surface, so its size is zero. Texture coordinates are fractions of that size,
    // and using it would divide by zero.
    auto* unsized = static_cast<CTexture*>(CTexture::CreateInstance());
    m_made.push_back(unsized);
    zeroSurface->SetDynamicTexture(unsized);
    zeroSurface->TextureSourceRect = CIntRect(10, 0, 20, 10);
    const std::vector<uint32_t> pixels = Draw();
    for (int32_t y = 0; y < 32; ++y) {
        for (int32_t x = 8; x < 72; ++x) {
            const uint32_t expected = pixels[static_cast<size_t>(8 + y) * kWidth + x];
            ASSERT_EQ(pixels[static_cast<size_t>(48 + y) * kWidth + x], expected) << x << "," << y;
            ASSERT_EQ(pixels[static_cast<size_t>(88 + y) * kWidth + x], expected) << x << "," << y;
        }
    }
    // Three empty boxes would also be equal; this pixel inside the first one shows that something
    // was drawn.
    EXPECT_NE(pixels[static_cast<size_t>(20) * kWidth + 20], 0xFF000000u);
}

// A bitmap that keeps its picture's shape draws it as large as fits its box, centred; without
// the flag it fills the box. The run-time texture's shape is that of its source rectangle.
TEST_F(HudPixelTest, KeepAspectRatioFitsThePictureInsideItsBoxCentred) {
    CTextureAsset* fill = Texture("Common\\Textures\\Hud\\GaugeFill.png");  // 128 x 32
    // Both rectangles are left, top, right, bottom, with right and bottom exclusive. The drawn one
    // is the area expected to differ from the black background.
    struct SCase {
        CIntRect box;
        bool keep;
        bool cropped;
        CIntRect drawn;
    };
    // In the first case the box is 96 x 96, so a 4:1 picture is 96 x 24 with (96 - 24) / 2 = 36
    // rows above it: 8 + 36 = 44 to 68. In the second, 160 x 20 allows only 80 x 20, with 40
    // columns free on each side. In the last, the 2:1 source gives 96 x 48 with 24 rows above and
    // below.
    const SCase cases[] = {
        {{8, 8, 104, 104}, true, false, {8, 44, 104, 68}},         // 4:1 in a square: full width
        {{120, 8, 280, 28}, true, false, {160, 8, 240, 28}},       // 4:1 in 8:1: full height
        {{8, 120, 104, 216}, false, false, {8, 120, 104, 216}},    // stretched over the box
        {{120, 120, 216, 216}, true, true, {120, 144, 216, 192}},  // 64 x 32 source in a square
    };
    for (const SCase& c : cases) {
        auto* b = Item<CHudBitmap>(c.box.left, c.box.top, c.box.right - c.box.left, c.box.bottom - c.box.top);
        b->SetTexture(fill);
        if (c.cropped) {
            // The asset is removed so that the picture and its shape come from the run-time
            // texture alone.
            b->SetTexture(nullptr);
            b->SetDynamicTexture(fill->GetTexture());
            b->TextureSourceRect = CIntRect(64, 0, 128, 32);
        }
        b->SetKeepAspectRatio(c.keep);
    }
    const std::vector<uint32_t> pixels = Draw();
    for (const SCase& c : cases) {
        // Starts inside out, with left at the box's right edge and so on, so the first coloured
        // pixel sets all four sides. If nothing is drawn it stays that way and the checks fail.
        CIntRect found{c.box.right, c.box.bottom, c.box.left, c.box.top};
        for (int32_t y = c.box.top; y < c.box.bottom; ++y)
            for (int32_t x = c.box.left; x < c.box.right; ++x)
                if (pixels[static_cast<size_t>(y) * kWidth + x] != 0xFF000000u) {
                    found.left = std::min(found.left, x);
                    found.top = std::min(found.top, y);
                    // One past the pixel, to match the exclusive right edge of the expected
                    // rectangle.
                    found.right = std::max(found.right, x + 1);
                    found.bottom = std::max(found.bottom, y + 1);
                }
        EXPECT_EQ(found.left, c.drawn.left) << c.box.left << "," << c.box.top;
        EXPECT_EQ(found.top, c.drawn.top) << c.box.left << "," << c.box.top;
        EXPECT_EQ(found.right, c.drawn.right) << c.box.left << "," << c.box.top;
        EXPECT_EQ(found.bottom, c.drawn.bottom) << c.box.left << "," << c.box.top;
    }
}

TEST_F(HudPixelTest, TextDrawRestoresTheFontShaderAndOpacity) {
    CShaderEffect* text = m_hud->GetTextShader();
    // Differs from the item's 0.5, so an opacity left behind by the draw would show. 0.75 is exact
    // in binary, which allows the plain equality check below.
    SetEffectFloat(text, "Opacity", 0.75f);
    CHudText* item = Text(8, 8, 200, 30, "Faded", HORIZONTAL_ALIGN_Left, VERTICAL_ALIGN_Top);
    item->SetOpacity(0.5f);
    Draw();
    float opacity = 0.0f;
    EXPECT_TRUE(GetEffectFloat(text, "Opacity", opacity));
    EXPECT_EQ(opacity, 0.75f);
    EXPECT_EQ(m_font->GetFontShader(), nullptr) << "the font had no shader of its own";
    // The HUD's bitmap shader serves as the item's own shader here. The draw may lend it to the
    // font, but the font must be without a shader again afterwards.
    CShaderEffect* custom = m_hud->GetHudShader();
    item->SetCustomShader(custom);
    Draw();
    EXPECT_EQ(m_font->GetFontShader(), nullptr);
}

}  // namespace
}  // namespace brisko::test
