// The widgets drawn by the scene graph's 2D pass on the software rasteriser with the data set's
// effects, pictures and font, compared with reviewed golden images: stars mid-growth, a hovered
// cool button and a level button with its children; the menu ring; the hand helper; the camera
// widget fed a 640 x 480 test frame between an underlay and an overlay.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "BuildPaths.h"
#include "brisko_render_testing/GoldenImage.h"
#include "brisko_hud_testing/HudPixelFixture.h"
#include "hud/CHudBitmap.h"
#include "hud/CHudManager.h"
#include "hud/CHudText.h"
#include "hud/HudClasses.h"
#include "hud/HudEffects.h"
#include "hud/HudViewHooks.h"
#include "render/CRenderer.h"
#include "render/CShaderEffect.h"
#include "render/CShaderEffectAsset.h"
#include "render/CTextureAsset.h"
#include "scene/CSceneGraph.h"
#include "scene/SceneClasses.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "sceneobjects/CFont.h"
#include "toolkit/ToolkitClasses.h"
#include "wall/WallLinks.h"
#include "widgets/CCoolButton.h"
#include "widgets/CHudCirclingBitmap.h"
#include "widgets/CHudCustomShaderBitmap.h"
#include "widgets/CHudDepthMap.h"
#include "widgets/CHudHandHelper.h"
#include "widgets/CHudMenuRing.h"
#include "widgets/CHudStars.h"
#include "widgets/CLevelButton.h"
#include "widgets/WidgetClasses.h"

namespace brisko::test {
namespace {

// The camera's test frame: 640 x 480, red leftmost column, blue rightmost, a green band across
// the top rows and a grey ramp elsewhere.
std::vector<uint8_t>& CameraFrame() {
    static std::vector<uint8_t> frame = [] {
        std::vector<uint8_t> f(640 * 480 * 3);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                uint8_t* p = &f[(static_cast<size_t>(y) * 640 + x) * 3];
                const auto v = static_cast<uint8_t>(x * 255 / 639);
                p[0] = p[1] = p[2] = v;
                if (y < 60) p[0] = 0, p[1] = 200, p[2] = 0;
                if (x < 80) p[0] = 255, p[1] = 0, p[2] = 0;
                if (x >= 560) p[0] = 0, p[1] = 0, p[2] = 255;
            }
        return f;
    }();
    return frame;
}

class WidgetPixelTest : public HudPixelFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        OpenHud();
        if (HasFatalFailure()) return;
        RegisterScreenWidgetClasses();
        m_hud->SetHudShader(Effect("Common\\Shaders\\Hud\\StandardHud.fx", "ID_SHADER_STANDARD_HUD"));
        m_hud->SetTextShader(Effect("Common\\Shaders\\Hud\\StandardTextHud.fx", "ID_SHADER_STANDARD_TEXT_HUD"));
        m_handCircle = Effect("Common\\Shaders\\Hud\\HudHandCircle.fx", "ID_SHADER_HUD_HAND_CIRCLE");
        Effect("Common\\Shaders\\Hud\\GameTextScore.fx", "ID_GAME_TEXT_SCORE_SHADER");
        LoadFont(24, "Common\\Fonts\\ScoreTrack24.fnt", "Common\\Fonts\\ScoreTrack24.png");
        BuildGraph();
        m_star = Texture("Common\\Textures\\Hud\\Star.png");
        m_starEmpty = Texture("Common\\Textures\\Hud\\StarEmpty.png");
    }
    void TearDown() override {
        ResetWallTracking();
        CloseHud();
        RenderFixture::TearDown();
    }
    std::vector<uint32_t> Draw() { return DrawFrame(0xFF202830u); }
    CHudStars* Stars(int32_t x, int32_t y, int32_t w, int32_t h) {
        auto* stars = Item<CHudStars>(x, y, w, h);
        stars->SetBackgroundStar(m_starEmpty);
        stars->SetLightedStar(m_star);
        return stars;
    }

    CShaderEffect* m_handCircle = nullptr;
    CTextureAsset* m_star = nullptr;
    CTextureAsset* m_starEmpty = nullptr;
};

TEST_F(WidgetPixelTest, StarsCoolButtonAndLevelButtonMatchTheGolden) {
    // Three slots, two lighted, the first half grown.
    CHudStars* stars = Stars(16, 8, 200, 40);
    stars->SetNumberOfStars(3);
    stars->SetHudStarPercentageWidth(12.0f);
    stars->SetHudStarPercentageHeight(16.0f);
    stars->SetLightedStarCount(2);
    stars->Update(0.25f);
    ASSERT_FLOAT_EQ(stars->GetStarScale(0), 0.5f);

    auto* cool = Item<CCoolButton>(232, 8, 64, 64);
    cool->SetTexture(m_starEmpty);
    cool->SetSecondTexture(m_star);
    cool->SetPercentageWidth(0.0f);
    cool->OnPointerEnter(nullptr);
    for (int i = 0; i < 4; ++i) cool->Update(0.04f);
    cool->SetWidth(0);
    cool->SetHeight(0);
    cool->SetPercentageWidth(20.0f);
    cool->SetPercentageHeight(26.6f);

    auto* level = Item<CLevelButton>(40, 96, 240, 128);
    level->SetTexture(Texture("Common\\Textures\\Hud\\GaugeBackground.png"));
    level->GetIconBacking()->SetTexture(Texture("Common\\Textures\\Hud\\Pointer.png"));
    level->GetIconBacking()->SetPositionX(-76);
    level->GetIconBacking()->SetWidth(56);
    level->GetIconBacking()->SetHeight(56);
    level->GetIcon()->SetTexture(Texture("Common\\Textures\\Hud\\Hand.png"));
    level->GetIcon()->SetPositionX(-76);
    level->GetIcon()->SetWidth(40);
    level->GetIcon()->SetHeight(40);
    level->GetScoreBacking()->SetTexture(Texture("Common\\Textures\\Hud\\GaugeFill.png"));
    level->GetScoreBacking()->SetPositionY(-30);
    level->GetScoreBacking()->SetPositionX(30);
    level->GetScoreBacking()->SetWidth(100);
    level->GetScoreBacking()->SetHeight(32);
    level->GetScoreText()->SetFont(m_font);
    level->GetScoreText()->SetText("1234");
    level->GetScoreText()->SetPositionY(-30);
    level->GetScoreText()->SetPositionX(30);
    level->GetScoreText()->SetPercentageHeight(30.0f);
    level->GetStars()->SetBackgroundStar(m_starEmpty);
    level->GetStars()->SetLightedStar(m_star);
    level->GetStars()->SetNumberOfStars(3);
    level->GetStars()->SetPositionY(30);
    level->GetStars()->SetPositionX(30);
    // The screen places the children; here around the button's centre.
    for (CSceneFrame2d* child : {static_cast<CSceneFrame2d*>(level->GetIconBacking()),
                                 static_cast<CSceneFrame2d*>(level->GetIcon()),
                                 static_cast<CSceneFrame2d*>(level->GetScoreBacking()),
                                 static_cast<CSceneFrame2d*>(level->GetScoreText()),
                                 static_cast<CSceneFrame2d*>(level->GetStars())}) {
        child->SetPercentageX(50.0f);
        child->SetPercentageY(50.0f);
        static_cast<CHudItem*>(child)->ResetVisibility();
    }
    level->GetStars()->SetLightedStarCount(2);
    level->Update(10.0f);   // only the stars advance
    level->Hovered = true;   // draws its second texture, never grows
    level->SetSecondTexture(Texture("Common\\Textures\\Hud\\GaugeGradient.png"));
    ExpectMatchesGolden(Draw(), kWidth, kHeight, BRISKO_WIDGET_GOLDEN_DIR, "WidgetsMenu");
}

TEST_F(WidgetPixelTest, MenuRingMatchesTheGolden) {
    auto* ring = Item<CHudMenuRing>(0, 0, 32, 32);
    ring->SetTexture(Texture("Common\\Textures\\Hud\\GaugeGradient.png"));
    ring->SetInterSpace(400);
    ring->SetDrawWireframe(true);
    EXPECT_EQ(ring->GetCustomShader(), m_handCircle);
    // The menus drive "Lerper" (the validation progress): three quarters of the band.
    SetEffectFloat(m_handCircle, "Lerper", 0.75f);
    ExpectMatchesGolden(Draw(), kWidth, kHeight, BRISKO_WIDGET_GOLDEN_DIR, "WidgetsRing");
}

// The menus' validation pulse (its own effect over a lit band): at "Lerper" 0 the band is drawn at
// half the item's size, at 0.5 at three quarters and half faded, at 1 not at all.
TEST_F(WidgetPixelTest, ValidationPulseSwellsAndFades) {
    CShaderEffect* pulseEffect = Effect("Common\\Shaders\\Hud\\MenuValidation.fx", "ID_SHADER_MENU_VALIDATION");
    auto* pulse = Item<CHudCustomShaderBitmap>(80, 80, 160, 80);
    pulse->SetTexture(Texture("Common\\Textures\\MenuScreens\\Validation.png"));
    pulse->SetCustomShader(pulseEffect);
    const uint32_t background = 0xFF202830u;
    // The brightest red along the middle row between two columns.
    auto red = [&](const std::vector<uint32_t>& pixels, int from, int to) {
        uint32_t most = 0;
        for (int x = from; x <= to; ++x) most = std::max(most, (pixels[120 * kWidth + x] >> 16) & 0xFFu);
        return most;
    };
    SetEffectFloat(pulseEffect, "Lerper", 0.0f);
    const std::vector<uint32_t> start = DrawFrame(background);
    EXPECT_GT(red(start, 116, 126), 230u);   // the band's left edge at 120
    EXPECT_EQ(red(start, 90, 112), 0x20u);   // outside the half-size band
    EXPECT_EQ(red(start, 130, 190), 0x20u);  // its clear middle

    SetEffectFloat(pulseEffect, "Lerper", 0.5f);
    const std::vector<uint32_t> half = DrawFrame(background);
    EXPECT_GT(red(half, 96, 106), 110u);     // the band's left edge at 100, half faded
    EXPECT_LT(red(half, 96, 106), 170u);
    EXPECT_EQ(red(half, 112, 126), 0x20u);

    SetEffectFloat(pulseEffect, "Lerper", 1.0f);
    const std::vector<uint32_t> end = DrawFrame(background);
    EXPECT_EQ(std::count(end.begin(), end.end(), background), static_cast<std::ptrdiff_t>(end.size()));
}

TEST_F(WidgetPixelTest, HandHelperMatchesTheGolden) {
    auto* helper = Item<CHudHandHelper>(0, 0, 320, 240);
    auto* help = Item<CHudBitmap>(32, 16, 256, 64, false);
    help->SetTexture(Texture("Common\\Textures\\Hud\\HandHelp.png"));
    auto* arrow = Item<CHudCirclingBitmap>(0, 0, 0, 0, false);
    arrow->SetHandShader(m_handCircle);
    arrow->SetArrowMap(Texture("Common\\Textures\\Hud\\CircularArrow.png"));
    arrow->SetPercentageX(50.0f);
    arrow->SetPercentageY(62.5f);
    arrow->SetWidth(96);
    arrow->SetHeight(96);
    arrow->SetHorizontalAlignment(FRAME_2D_HORIZONTAL_ALIGNMENT_Center);
    arrow->SetVerticalAlignment(FRAME_2D_VERTICAL_ALIGNMENT_Center);
    auto* hand = Item<CHudBitmap>(0, 0, 40, 40, false);
    hand->SetTexture(Texture("Common\\Textures\\Hud\\Hand.png"));
    hand->SetHorizontalAlignment(FRAME_2D_HORIZONTAL_ALIGNMENT_Center);
    hand->SetVerticalAlignment(FRAME_2D_VERTICAL_ALIGNMENT_Center);
    helper->SetHelpText(help);
    helper->SetArrowBitmap(arrow);
    helper->SetHandBitmap(hand);
    helper->SetDistanceFromCenterInPercentage(12.0f);
    const std::vector<uint32_t> pixels = Draw();
    // At application time 0 the hand sits below the arrow.
    EXPECT_FLOAT_EQ(hand->GetPercentageX(), 50.0f + 12.0f * std::cos(1.5707964f));
    ExpectMatchesGolden(pixels, kWidth, kHeight, BRISKO_WIDGET_GOLDEN_DIR, "WidgetsHandHelper");
}

TEST_F(WidgetPixelTest, CameraWidgetShowsTheFrameUnmirroredBetweenUnderlayAndOverlay) {
    // A tracker that recorded 640 x 480 and holds the camera frame, at that size or at 320 x 240.
    struct CameraFrameTracker : CWebcamTrackerOff {
        bool recordedSize = true;
        bool RawImageFrame(SRawImageFrame& frame, int32_t& w, int32_t& h) const override {
            frame.width = recordedSize ? 640 : 320;
            frame.height = recordedSize ? 480 : 240;
            frame.stride = frame.width * 3;
            frame.bitsPerPixel = 24;
            frame.dataSize = recordedSize ? static_cast<uint32_t>(CameraFrame().size()) : 1u;
            frame.data = CameraFrame().data();
            w = 640;
            h = 480;
            return true;
        }
    };
    static CameraFrameTracker tracker;
    tracker.recordedSize = true;
    SetWebcamTracker(&tracker);
    auto* camera = Item<CHudDepthMap>(40, 30, 240, 180);
    auto* underlay = Texture("Common\\Textures\\Hud\\GaugeBackground.png");
    auto* overlay = Texture("Common\\Textures\\Hud\\Pointer.png");
    camera->SetUnderlayTexture(underlay);
    camera->SetOverlayTexture(overlay);
    const std::vector<uint32_t> pixels = Draw();
    EXPECT_EQ(camera->TextureWidth, 1024);
    EXPECT_EQ(camera->TextureHeight, 512);
    EXPECT_EQ(camera->GetTexture(), overlay) << "the texture link keeps the overlay";
    EXPECT_EQ(camera->GetDynamicTexture(), nullptr);
    auto at = [&](int32_t x, int32_t y) { return pixels[static_cast<size_t>(y) * kWidth + x]; };
    // The source's leftmost columns are red at the widget's left edge, its rightmost blue at the right.
    EXPECT_EQ(at(42, 150) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(at(277, 150) & 0xFFFFFFu, 0x0000FFu);
    ExpectMatchesGolden(pixels, kWidth, kHeight, BRISKO_WIDGET_GOLDEN_DIR, "WidgetsCamera");

    // Without a frame of the recorded size only the underlay and the overlay are drawn.
    tracker.recordedSize = false;
    const std::vector<uint32_t> without = Draw();
    EXPECT_NE(without[150 * kWidth + 42] & 0xFFFFFFu, 0xFF0000u);
}

}  // namespace
}  // namespace brisko::test
