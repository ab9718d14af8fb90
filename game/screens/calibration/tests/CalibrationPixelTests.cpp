// The calibration screens' pictures drawn on the software rasteriser and compared with reviewed
// golden images: the webcam board's depth picture (a 640 x 480 depth ramp in the gradient colours,
// mirrored), the countdown boards' hue picture (the same ramp in hue colours, with the data set's
// message font) and the depth-map board's player mask (white on black, flipped vertically).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "BuildPaths.h"
#include "brisko_render_testing/GoldenImage.h"
#include "brisko_hud_testing/HudPixelFixture.h"
#include "brisko_calibration_boards_testing/ListOnlyBoardManager.h"
#include "calibration/CCalibrationMenuCameraBoard.h"
#include "calibration/CCalibrationStartBoard.h"
#include "calibration/DepthHue.h"
#include "calibration/CDepthMapBoard.h"
#include "calibration/CalibrationBoardClasses.h"
#include "hud/CHudBitmap.h"
#include "core/CFilename.h"
#include "core/CObjectRegistry.h"
#include "render/CTexture.h"
#include "sceneobjects/CFont.h"
#include "render/TextureEnums.h"
#include "toolkit/CDelegate.h"
#include "wall/WallLinks.h"
#include "widgets/WidgetClasses.h"

namespace brisko::test {
namespace {


// Depth rising from 0 at the left to 12 m at the right, with a near block in the middle.
const std::vector<int16_t>& DepthRamp() {
    static const std::vector<int16_t> depth = [] {
        std::vector<int16_t> d(640 * 480);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                d[static_cast<size_t>(y) * 640 + x] =
                    (x >= 280 && x < 360 && y >= 200 && y < 280) ? 1500 : static_cast<int16_t>(x * 12000 / 639);
        return d;
    }();
    return depth;
}

class CalibrationPixelTest : public HudPixelFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        OpenHud();
        if (HasFatalFailure()) return;
        RegisterScreenWidgetClasses();
        RegisterCalibrationBoardClasses();
        SetBoardManagerAccess(&m_manager);
        m_hud->SetHudShader(Effect("Common\\Shaders\\Hud\\StandardHud.fx", "ID_SHADER_STANDARD_HUD"));
        BuildGraph();
        m_extractor = static_cast<CSceneNode*>(CSceneNode::CreateInstance());
        m_extractor->Initialize();
    }
    void TearDown() override {
        ResetWallTracking();
        m_rampWidth = 640;
        m_rampHeight = 480;
        for (auto it = m_boards.rbegin(); it != m_boards.rend(); ++it) (*it)->Uninitialize();
        if (m_extractor) m_extractor->Uninitialize();
        SetBoardManagerAccess(nullptr);
        CloseHud();
        RenderFixture::TearDown();
    }
    // The board's extractor is the fixture's node; it has a frame, the depth ramp.
    struct DepthRampExtractors : CDepthExtractorsOff {
        CBaseClass* extractor = nullptr;
        CBaseClass* CreateDepthImageExtractor() override { return extractor; }
        bool HasFrame(CBaseClass*) const override { return true; }
        bool DepthImage(CBaseClass*, const int16_t*& pixels, int32_t& w, int32_t& h) override {
            pixels = DepthRamp().data();
            w = m_rampWidth;
            h = m_rampHeight;
            return true;
        }
    };
    void InstallDepthRamp() {
        m_ramp.extractor = m_extractor;
        SetDepthExtractors(&m_ramp);
    }
    template <typename T>
    T* Board() {
        auto* board = static_cast<T*>(T::CreateInstance());
        board->Initialize();
        m_boards.push_back(board);
        return board;
    }
    std::vector<uint32_t> DrawBoard(CBoard* board) {
        m_device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, 0xFF202830u, 1.0f, 0);
        m_device->BeginScene();
        board->Render();
        m_device->EndScene();
        std::vector<uint32_t> pixels = ReadBackBuffer(*m_device);
        for (uint32_t& p : pixels) p |= 0xFF000000u;
        return pixels;
    }

    // The part of the ramp the extractor hands out (its rows start every `m_rampWidth` values).
    static inline int32_t m_rampWidth = 640, m_rampHeight = 480;
    ListOnlyBoardManager m_manager;
    CSceneNode* m_extractor = nullptr;   // stands in for the bridge's extractors
    std::vector<CBaseClass*> m_boards;
    DepthRampExtractors m_ramp;
};

TEST_F(CalibrationPixelTest, DepthPictureMatchesTheGolden) {
    auto* board = Board<CCalibrationMenuCameraBoard>();
    auto* picture = Item<CHudBitmap>(40, 30, 240, 180, false);
    board->SetDepthMapBitmap(picture);
    InstallDepthRamp();
    board->Open(true);
    EXPECT_EQ(board->ImageMode, 2);
    m_extractor = nullptr;   // the board releases it on closing
    const std::vector<uint32_t> pixels = DrawBoard(board);
    EXPECT_EQ(board->TextureWidth, 1024);
    EXPECT_EQ(board->TextureHeight, 512);
    auto at = [&](int32_t x, int32_t y) { return pixels[static_cast<size_t>(y) * kWidth + x]; };
    // Mirrored: depth 0 (the front colour) at the picture's right edge, the back colour at its left.
    const uint32_t right = at(277, 60), left = at(42, 60);
    EXPECT_NEAR(static_cast<int>(right >> 16 & 0xFF), 23, 3);
    EXPECT_NEAR(static_cast<int>(right >> 8 & 0xFF), 118, 3);
    EXPECT_NEAR(static_cast<int>(left & 0xFF), 56, 3);
    ExpectMatchesGolden(pixels, kWidth, kHeight, BRISKO_CALIBRATION_GOLDEN_DIR, "CalibrationDepthPicture");
    board->Close(true);
}

// A 640 x 480 webcam frame (three bytes a pixel, red, green, blue in memory order): red on the
// left half, blue on the right, a green block in the top left corner.
const std::vector<uint8_t>& WebcamFrame() {
    static const std::vector<uint8_t> frame = [] {
        std::vector<uint8_t> f(640 * 480 * 3);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                uint8_t* p = &f[(static_cast<size_t>(y) * 640 + x) * 3];
                const bool corner = x < 80 && y < 60;
                p[0] = !corner && x < 320 ? 200 : 0;
                p[1] = corner ? 180 : 0;
                p[2] = !corner && x >= 320 ? 220 : 0;
            }
        return f;
    }();
    return frame;
}

// The webcam picture: a 640 x 480 frame fills a 1024 x 512 texture with its rows reversed, and the
// mirrored source rectangle shows it in the frame's own left-right order.
TEST_F(CalibrationPixelTest, WebcamFrameFillsATextureMirroredAndShowsInItsOwnOrder) {
    // A tracker holding the 640 x 480 webcam frame.
    struct FrameTracker : CWebcamTrackerOff {
        bool RawImageFrame(SRawImageFrame& frame, int32_t& w, int32_t& h) const override {
            frame.width = w = 640;
            frame.height = h = 480;
            frame.stride = 640 * 3;
            frame.bitsPerPixel = 24;
            frame.dataSize = static_cast<uint32_t>(WebcamFrame().size());
            frame.data = WebcamFrame().data();
            frame.timestamp = 4233;
            return true;
        }
    } tracker;
    SetWebcamTracker(&tracker);
    auto* board = Board<CCalibrationMenuCameraBoard>();
    auto* picture = Item<CHudBitmap>(40, 30, 240, 180, false);
    board->SetDepthMapBitmap(picture);
    board->ImageMode = 1;
    EXPECT_EQ(board->GetPictureTime(), -1);
    const std::vector<uint32_t> pixels = DrawBoard(board);
    // The drawn frame's time stamp, which the state probe shows.
    EXPECT_EQ(board->GetPictureTime(), 4233);
    EXPECT_EQ(board->TextureWidth, 1024);
    EXPECT_EQ(board->TextureHeight, 512);
    EXPECT_EQ(picture->TextureSourceRect, CIntRect(640, 0, 0, 480));
    CTexture* texture = board->GetImageTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 1024);
    EXPECT_EQ(texture->GetHeight(), 512);
    texture->LockSurface();
    const gfx::D3DLOCKED_RECT& locked = texture->GetLockedRect();
    ASSERT_NE(locked.pBits, nullptr);
    auto texel = [&](int x, int y) {
        return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch)[x];
    };
    // Texel x of a row is frame pixel 639 - x.
    EXPECT_EQ(texel(0, 0), 0xFF0000DCu);
    EXPECT_EQ(texel(639, 0), 0xFF00B400u);
    EXPECT_EQ(texel(600, 100), 0xFFC80000u);
    EXPECT_EQ(texel(100, 100), 0xFF0000DCu);
    texture->UnlockSurface();
    // On screen, (40, 30) to (280, 210): green in the top left corner, red left, blue right.
    auto at = [&](int32_t x, int32_t y) { return pixels[static_cast<size_t>(y) * kWidth + x] & 0xFFFFFFu; };
    EXPECT_EQ(at(45, 35), 0x00B400u);
    EXPECT_EQ(at(100, 150), 0xC80000u);
    EXPECT_EQ(at(250, 150), 0x0000DCu);
    EXPECT_EQ(at(250, 35), 0x0000DCu);
    // Another image mode shows no webcam picture, and says so; so does the webcam mode without a frame.
    board->ImageMode = 0;
    DrawBoard(board);
    EXPECT_EQ(board->GetPictureTime(), -1);
    board->ImageMode = 1;
    DrawBoard(board);
    EXPECT_EQ(board->GetPictureTime(), 4233);
    SetWebcamTracker(nullptr);
    DrawBoard(board);
    EXPECT_EQ(board->GetPictureTime(), -1);
}

std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(CalibrationPixelTest, CountdownHuePictureMatchesTheGoldenWithTheShippedFont) {
    InstallDepthRamp();
    // The message font comes from the built data set; loading it must not write it again.
    const std::string shaders = CFilename::GetDataDirectory();
    const std::filesystem::path fonts = std::filesystem::path(BRISKO_TEST_DATA_DIR) / "Games/ZovoVize/Quillmoor/Fonts";
    const std::string metrics = FileBytes(fonts / "SansSerif14.fnt"), sheet = FileBytes(fonts / "SansSerif14.png");
    ASSERT_FALSE(metrics.empty());
    ASSERT_FALSE(sheet.empty());
    CFilename::SetDataDirectory(std::string(BRISKO_TEST_DATA_DIR) + "/");
    auto* board = Board<CCalibrationStartBoard>();
    board->Open(true);
    CFilename::SetDataDirectory(shaders);
    m_extractor = nullptr;   // the board releases it on closing
    CFont* font = board->GetMessageFont();
    ASSERT_NE(font, nullptr);
    const size_t height = metrics.find("OnScreenCharacterHeight = ");
    ASSERT_NE(height, std::string::npos);
    EXPECT_EQ(font->GetCharacterHeight(), std::atoi(metrics.c_str() + height + 26));
    EXPECT_GT(font->GetTextWidth("Calibration"), 0);
    EXPECT_EQ(FileBytes(fonts / "SansSerif14.fnt"), metrics);
    EXPECT_EQ(FileBytes(fonts / "SansSerif14.png"), sheet);

    // The picture alone: the text's look depends on the face fontconfig matched.
    board->SetMessage("");
    const std::vector<uint32_t> pixels = DrawBoard(board);
    auto at = [&](int32_t x, int32_t y) { return pixels[static_cast<size_t>(y) * kWidth + x] | 0xFF000000u; };
    // Not mirrored: depth 0 at the picture's left edge (x 16) is saturated blue (hue 239), 8 m and
    // beyond (its right part) white; the near block in the middle is cyan.
    const uint32_t front = at(17, 100), back = at(290, 100), block = at(160, 155);
    EXPECT_NEAR(static_cast<int>(front & 0xFF), 255, 3);
    EXPECT_LT(static_cast<int>(front >> 16 & 0xFF), 12);
    EXPECT_EQ(back & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(block & 0xFFFFFFu, DepthHueColor(1500, 120.0f, 8.0f) & 0xFFFFFFu);
    ExpectMatchesGolden(pixels, kWidth, kHeight, BRISKO_CALIBRATION_GOLDEN_DIR, "CountdownHuePicture");
    board->Close(true);
}

TEST_F(CalibrationPixelTest, LargerDepthImagesGetLargerTextures) {
    InstallDepthRamp();
    auto* menu = Board<CCalibrationMenuCameraBoard>();
    menu->SetDepthMapBitmap(Item<CHudBitmap>(40, 30, 240, 180, false));
    menu->Open(true);
    m_extractor = static_cast<CSceneNode*>(CSceneNode::CreateInstance());
    m_extractor->Initialize();
    InstallDepthRamp();
    const std::string shaders = CFilename::GetDataDirectory();
    CFilename::SetDataDirectory(std::string(BRISKO_TEST_DATA_DIR) + "/");   // the message font
    auto* countdown = Board<CCalibrationStartBoard>();
    countdown->Open(true);
    CFilename::SetDataDirectory(shaders);
    m_extractor = nullptr;
    struct Size {
        int32_t w, h, textureW, textureH;
    };
    for (const Size& s : {Size{320, 240, 512, 256}, Size{640, 480, 1024, 512}, Size{320, 240, 1024, 512}}) {
        m_rampWidth = s.w;
        m_rampHeight = s.h;
        DrawBoard(menu);
        DrawBoard(countdown);
        ASSERT_NE(menu->GetImageTexture(), nullptr);
        ASSERT_NE(countdown->GetDepthTexture(), nullptr);
        EXPECT_EQ(menu->GetImageTexture()->GetWidth(), s.textureW) << s.w;
        EXPECT_EQ(menu->GetImageTexture()->GetHeight(), s.textureH) << s.w;
        EXPECT_EQ(countdown->GetDepthTexture()->GetWidth(), s.textureW) << s.w;
        EXPECT_EQ(countdown->GetDepthTexture()->GetHeight(), s.textureH) << s.w;
    }
    menu->Close(true);
    countdown->Close(true);
}

// The depth-map board's hook: the fixture's node is the mask extractor, whose 320 x 240 mask has its
// top quarter and a left column band set, written into a 512 x 256 texture.
// The extractor answers its mask size (320 x 240) only when `maskSize` is set.
struct MaskExtractors : CDepthExtractorsOff {
    CBaseClass* extractor = nullptr;
    bool maskSize = false;
    CBaseClass* CreatePlayerMaskExtractor(int32_t) override { return extractor; }
    bool HasFrame(CBaseClass*) const override { return true; }
    bool MaskSize(CBaseClass*, int32_t& w, int32_t& h) const override {
        if (!maskSize) return false;
        w = 320;
        h = 240;
        return true;
    }
    bool FillMaskTexture(CBaseClass*, CBaseClass*& texture, uint32_t on, uint32_t off) override {
        auto* t = static_cast<CTexture*>(texture);
        if (!t) {
            t = static_cast<CTexture*>(CTexture::CreateInstance());
            t->StoreWidth(512);
            t->StoreHeight(256);
            t->StoreFormat(TEXTURE_FORMAT_A8R8G8B8);
            t->StoreUsage(TEXTURE_USAGE_Dynamic);
            t->StorePool(TEXTURE_POOL_DEFAULT);
            t->Initialize();
            texture = t;
        }
        t->LockSurface();
        const gfx::D3DLOCKED_RECT& locked = t->GetLockedRect();
        if (locked.pBits)
            for (int y = 0; y < 256; ++y)
                for (int x = 0; x < 512; ++x)
                    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch)[x] =
                        (x < 320 && y < 60) || (x < 40 && y < 240) ? on : off;
        t->UnlockSurface();
        return true;
    }
};

// A webcam tracker that may answer a mask size.
struct SizedMaskTracker : CWebcamTrackerOff {
    bool exists = true;
    bool answers = true;
    int32_t width = 0, height = 0;
    bool Exists() const override { return exists; }
    bool MaskSize(int32_t& w, int32_t& h) const override {
        if (!answers) return false;
        w = width;
        h = height;
        return true;
    }
};

TEST_F(CalibrationPixelTest, DepthMapBoardShowsTheMaskFlipped) {
    MaskExtractors extractors;
    extractors.extractor = m_extractor;
    SetDepthExtractors(&extractors);
    SizedMaskTracker tracker;
    tracker.width = 320;
    tracker.height = 240;
    SetWebcamTracker(&tracker);
    auto* board = Board<CDepthMapBoard>();
    board->Open(true);
    m_extractor = nullptr;
    const std::vector<uint32_t> pixels = DrawBoard(board);
    auto at = [&](int32_t x, int32_t y) { return pixels[static_cast<size_t>(y) * kWidth + x] & 0xFFFFFFu; };
    // The bitmap covers 80 % of the 320 x 240 target: (32, 24) to (288, 216). The mask's top rows
    // show at its bottom; its left column band stays on the left.
    EXPECT_EQ(at(200, 210), 0xFFFFFFu);
    EXPECT_EQ(at(200, 30), 0x000000u);
    EXPECT_EQ(at(36, 100), 0xFFFFFFu);
    ExpectMatchesGolden(pixels, kWidth, kHeight, BRISKO_CALIBRATION_GOLDEN_DIR, "DepthMapBoardFlippedMask");
    board->Close(true);
}

// The texture rectangle takes the webcam tracker's mask size where the tracker answers, and the
// depth mask's own size without a tracker (or when the tracker has no size): the quad then shows
// exactly the mask, flipped.
TEST_F(CalibrationPixelTest, DepthMapBoardRectangleWithoutAWebcamTrackerTakesTheMasksOwnSize) {
    struct Case {
        bool tracker;
        bool trackerSize;   // the tracker answers 160 x 120
        bool maskSize;      // the extractor answers 320 x 240
        CIntRect rect;
    };
    const Case cases[] = {
        {true, true, true, CIntRect(0, 256, 160, 136)},
        {false, true, true, CIntRect(0, 256, 320, 16)},
        {true, false, true, CIntRect(0, 256, 320, 16)},
        {false, false, false, CIntRect(0, 256, 0, 256)},
    };
    auto* board = Board<CDepthMapBoard>();
    MaskExtractors extractors;
    SetDepthExtractors(&extractors);
    SizedMaskTracker tracker;
    tracker.width = 160;
    tracker.height = 120;
    SetWebcamTracker(&tracker);
    for (const Case& c : cases) {
        // Every opening makes an extractor, which the board releases on closing.
        auto* extractor = static_cast<CSceneNode*>(CSceneNode::CreateInstance());
        extractor->Initialize();
        extractors.extractor = extractor;
        extractors.maskSize = c.maskSize;
        tracker.exists = c.tracker;
        tracker.answers = c.trackerSize;
        board->Open(true);
        const std::vector<uint32_t> pixels = DrawBoard(board);
        EXPECT_EQ(board->GetMaskBitmap()->TextureSourceRect, c.rect)
            << c.tracker << c.trackerSize << c.maskSize;
        if (!c.tracker && c.maskSize) {
            // The mask's 320 columns fill the quad (32, 24) to (288, 216): its top quarter at the
            // bottom right across, its left band on the left.
            auto at = [&](int32_t x, int32_t y) { return pixels[static_cast<size_t>(y) * kWidth + x] & 0xFFFFFFu; };
            EXPECT_EQ(at(280, 210), 0xFFFFFFu);
            EXPECT_EQ(at(280, 170), 0x000000u);
            EXPECT_EQ(at(40, 100), 0xFFFFFFu);
            EXPECT_EQ(at(80, 100), 0x000000u);
        }
        board->Close(true);
    }
}

// The bitmap is made once, by its class factory, and stands once in the live-object list.
TEST_F(CalibrationPixelTest, DepthMapBoardBitmapIsOneLiveObject) {
    auto* board = Board<CDepthMapBoard>();
    CHudBitmap* bitmap = board->GetMaskBitmap();
    ASSERT_NE(bitmap, nullptr);
    const CObjectRefArray& live = CObjectRegistry::Get()->GetLiveObjects();
    size_t listed = 0;
    for (size_t i = 0; i < live.Count(); ++i) listed += live[i] == bitmap ? 1u : 0u;
    EXPECT_EQ(listed, 1u);
}

}  // namespace
}  // namespace brisko::test
