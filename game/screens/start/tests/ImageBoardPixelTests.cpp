// The image board's picture drawn on the software rasteriser: on a screen of another shape than
// the picture's it keeps the picture's shape, as large as fits and centred, and its bitmap's own
// setting is left as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "brisko_calibration_boards_testing/ListOnlyBoardManager.h"
#include "brisko_hud_testing/HudPixelFixture.h"
#include "hud/CHudBitmap.h"
#include "startboards/CShowImageBoard.h"
#include "startboards/StartBoardClasses.h"

namespace brisko::test {
namespace {

constexpr uint32_t kClear = 0xFFFF00FFu;

class ImageBoardPixelTest : public HudPixelFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        OpenHud();
        if (HasFatalFailure()) return;
        RegisterStartBoardClasses();
        SetBoardManagerAccess(&m_boards);
        m_hud->SetHudShader(Effect("Common\\Shaders\\Hud\\StandardHud.fx", "ID_SHADER_STANDARD_HUD"));
        BuildGraph();
    }
    void TearDown() override {
        if (m_board) m_board->Uninitialize();
        SetBoardManagerAccess(nullptr);
        CloseHud();
        RenderFixture::TearDown();
    }
    // The board's render alone over a cleared target; the bounding box of what it drew.
    CIntRect Drawn() {
        m_device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, kClear, 1.0f, 0);
        m_device->BeginScene();
        EXPECT_EQ(m_board->Render(), kOk);
        m_device->EndScene();
        std::vector<uint32_t> pixels = ReadBackBuffer(*m_device);
        CIntRect found{static_cast<int32_t>(kWidth), static_cast<int32_t>(kHeight), 0, 0};
        for (int32_t y = 0; y < static_cast<int32_t>(kHeight); ++y)
            for (int32_t x = 0; x < static_cast<int32_t>(kWidth); ++x)
                if ((pixels[static_cast<size_t>(y) * kWidth + x] | 0xFF000000u) != kClear) {
                    found.left = std::min(found.left, x);
                    found.top = std::min(found.top, y);
                    found.right = std::max(found.right, x + 1);
                    found.bottom = std::max(found.bottom, y + 1);
                }
        return found;
    }

    ListOnlyBoardManager m_boards;
    CShowImageBoard* m_board = nullptr;
};

// The board's bitmap covers the screen; the screen's shape is that of 800 x 600, 1280 x 720 and
// 1280 x 800 windows. The 16:9 picture fills the 16:9 screen and leaves bars above and below on
// the others.
TEST_F(ImageBoardPixelTest, ThePictureKeepsItsShapeCentredOnScreensOfOtherShapes) {
    CTextureAsset* picture = Texture("Common\\Textures\\Screens\\Introduction.png");   // 1280 x 720
    m_board = static_cast<CShowImageBoard*>(CShowImageBoard::CreateInstance());
    ASSERT_EQ(m_board->Initialize(), kOk);
    const struct {
        const char* screen;
        CIntRect box, drawn;
    } cases[] = {{"4:3", {0, 0, 320, 240}, {0, 30, 320, 210}},
                 {"16:9", {0, 30, 320, 210}, {0, 30, 320, 210}},
                 {"16:10", {0, 20, 320, 220}, {0, 30, 320, 210}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        auto* bitmap = Item<CHudBitmap>(c.box.left, c.box.top, c.box.Width(), c.box.Height(), false);
        bitmap->SetTexture(picture);
        m_board->SetSplashBackgroundBitmap(bitmap);
        EXPECT_EQ(Drawn(), c.drawn);
        EXPECT_FALSE(bitmap->GetKeepAspectRatio()) << "the saved setting is the bitmap's own";
        m_board->SetSplashBackgroundBitmap(nullptr);
    }
}

}  // namespace
}  // namespace brisko::test
