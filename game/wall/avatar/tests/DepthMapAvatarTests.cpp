// The depth-map silhouette: texture size and reuse, crops, cleaning thresholds, the outline
// ring, the refused mask size, the camera options, and the quad's corners and texture insets.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "brisko_wall_avatar_testing/AvatarVisualFixture.h"
#include "BuildPaths.h"
#include "core/CFilename.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "wallavatar/CVisualAvatarDepthMap.h"

namespace brisko::test {
namespace {

// Checks how a mask becomes a four times enlarged alpha texture and then a quad in world space.
// The mask tests draw a rectangle with Body, which also sets the avatar's bounds, then create a
// visual and call UpdateTexture or Render, which reads the mask back through the fixture's tracker
// double. Body must come before the update, since size and crop are taken from the mask and bounds
// of that moment. Results are read as single texels, image sizes or calls logged by the recording
// device. The AvatarQuad tests need no fixture, as they only call free functions with plain
// numbers.
class DepthMapAvatarTest : public AvatarVisualFixture {
protected:
    CVisualAvatarDepthMap* Visual() {
        auto* v = Make<CVisualAvatarDepthMap>();
        // EXPECT is used because ASSERT can only return from a void function. The visual goes into
        // the list kept by Make, so TearDown uninitialises it and tests must not.
        EXPECT_EQ(v->Initialize(), kOk);
        return v;
    }
    // Texel (x, y) of the front texture.
    static uint8_t Texel(CVisualAvatarDepthMap* v, int32_t x, int32_t y) {
        // Needs a front texture, so call it only after an update that made one.
        CTexture* t = v->GetFrontTexture();
        t->LockSurface();
        const gfx::D3DLOCKED_RECT rect = t->GetLockedRect();
        // Rows are stepped by Pitch, which may exceed the width, and one byte is one A8 texel.
        // 0xEE marks a lock without data; it differs from the 0, 175 and 220 the tests expect, so
        // a failed lock can't pass as a texel.
        const uint8_t value = rect.pBits ? static_cast<const uint8_t*>(rect.pBits)[y * rect.Pitch + x] : 0xEE;
        t->UnlockSurface();
        return value;
    }
};

TEST_F(DepthMapAvatarTest, DefaultMaskGivesOneTexturePairAndTheCroppedImage) {
    Body(320, 240, 10, 20, 90, 220);
    CVisualAvatarDepthMap* v = Visual();
    v->UpdateTexture();
    CTexture* first = v->GetFrontTexture();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetWidth(), 2048);
    EXPECT_EQ(first->GetHeight(), 1024);
    EXPECT_EQ(first->GetFormat(), TEXTURE_FORMAT_A8);
    EXPECT_EQ(first->GetUsage(), TEXTURE_USAGE_Dynamic);
    v->UpdateTexture();
    // Still two after the second update: the pair is made on the first one, as the other visual
    // below shows with a single update, and is then reused.
    EXPECT_EQ(v->GetTexturesCreated(), 2);
    EXPECT_EQ(v->GetBackTexture(), first);   // the two alternate
    // The upper bounds are exclusive: 4 * (90 - 10) = 320 wide and 4 * (220 - 20) = 800 high. The
    // texture is larger, so texels past the image must read 0.
    EXPECT_EQ(v->GetImageWidth(), 320);
    EXPECT_EQ(v->GetImageHeight(), 800);
    EXPECT_EQ(Texel(v, 5, 5), 175);
    EXPECT_EQ(Texel(v, 319, 400), 175);
    EXPECT_EQ(Texel(v, 160, 799), 175);
    EXPECT_EQ(Texel(v, 320, 400), 0);   // column 90 is not in the crop
    EXPECT_EQ(Texel(v, 160, 800), 0);

    // A second visual makes its own pair.
    CVisualAvatarDepthMap* other = Visual();
    other->UpdateTexture();
    EXPECT_EQ(other->GetTexturesCreated(), 2);
    EXPECT_NE(other->GetFrontTexture(), first);
}

// Equal left and right bounds leave a crop of zero columns. The outline still adds one blank mask
// column on each side, so the width is 4 * (0 + 2) = 8 with nothing visible in it. The height gets
// no such margin. With Normal buffering there is no back texture.
TEST_F(DepthMapAvatarTest, SingleColumnBounds) {
    for (const bool outline : {false, true}) {
        Body(320, 240, 50, 20, 50, 200);
        CVisualAvatarDepthMap* v = Visual();
        v->SetBuffering(DEPTH_AVATAR_Normal);
        v->SetDoOutLine(outline);
        v->UpdateTexture();
        EXPECT_EQ(v->GetImageWidth(), outline ? 8 : 0) << outline;
        EXPECT_EQ(v->GetImageHeight(), 4 * 180) << outline;
        for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(Texel(v, x, 100), 0) << outline << " " << x;
        EXPECT_EQ(v->GetBackTexture(), nullptr);
    }
}

TEST_F(DepthMapAvatarTest, OutlineRingAndWiderImage) {
    Body(320, 240, 100, 50, 150, 150);
    CVisualAvatarDepthMap* plain = Visual();
    plain->UpdateTexture();
    CVisualAvatarDepthMap* v = Visual();
    v->SetDoOutLine(true);
    v->UpdateTexture();
    EXPECT_EQ(v->GetImageWidth(), plain->GetImageWidth() + 8);
    // Bounds 100 to 150 give 50 columns, plus one margin column on each side.
    EXPECT_EQ(v->GetImageWidth(), 4 * 52);
    // Texel row 200 is crop row 50, halfway down the body, so only the left and right edges show
    // here. Texels 0 to 3 are the margin, 4 to 7 the first body column drawn as edge, and 200 to
    // 203 the last one, mask column 149.
    const int32_t row = 200;
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(Texel(v, x, row), 0) << x;
    for (int32_t x = 4; x < 8; ++x) EXPECT_EQ(Texel(v, x, row), 220) << x;
    for (int32_t x = 8; x < 12; ++x) EXPECT_EQ(Texel(v, x, row), 175) << x;
    for (int32_t x = 200; x < 204; ++x) EXPECT_EQ(Texel(v, x, row), 220) << x;
    EXPECT_EQ(Texel(v, 100, 1), 220);   // top row of the crop is an edge
}

// A pixel's fate depends on the byte sum of its neighbours, not on how many are set. A lone 255
// has neighbours summing to 0 and vanishes, while each pixel beside it sees 255 and is filled. A
// lone 5 vanishes too, but a sum of 5 is too small to fill anything.
TEST_F(DepthMapAvatarTest, CleaningSumsNeighbourBytes) {
    Body(320, 240, 100, 100, 100, 100);
    mask[200 * 320 + 200] = 255;
    mask[150 * 320 + 150] = 255;   // isolated: removed, its neighbours filled
    mask[170 * 320 + 170] = 5;     // isolated 5: removed, its neighbours stay empty
    // The mask was edited after Body, so the bounds must be taken again. They now span 100 to 200,
    // giving the width of 400, and crop pixel (50, 50) is mask pixel (150, 150).
    avatar->UpdateFromMask({mask.data(), 320, 240});
    CVisualAvatarDepthMap* v = Visual();
    v->UpdateTexture();
    ASSERT_EQ(v->GetImageWidth(), 400);
    // Maps a crop pixel to a texel inside its 4 x 4 block.
    auto centre = [&](int32_t cx, int32_t cy) { return Texel(v, 4 * cx + 1, 4 * cy + 1); };
    EXPECT_EQ(centre(50, 50), 0);
    EXPECT_EQ(centre(51, 50), 175);
    EXPECT_EQ(centre(50, 49), 175);
    EXPECT_EQ(centre(52, 50), 0);
    EXPECT_EQ(centre(70, 70), 0);
    EXPECT_EQ(centre(71, 70), 0);
    EXPECT_EQ(centre(0, 0), 175);   // border pixels keep their marks
    EXPECT_EQ(centre(1, 1), 175);   // and count in their neighbours' sums
}

TEST_F(DepthMapAvatarTest, UnsupportedMaskWidthIsReportedOnceAndSkipped) {
    // Static so that the lambda can reach it without a capture. It outlives the test, hence the
    // clear before use.
    static std::vector<std::string> errors;
    errors.clear();
    const ReportHook saved = ErrorHook;
    ErrorHook = [](const char* text) { errors.emplace_back(text); };
    Body(512, 240, 10, 10, 100, 100);
    CVisualAvatarDepthMap* v = Visual();
    v->UpdateTexture();
    v->UpdateTexture();
    // The hook is global, so it is put back before the assertions, where a failing ASSERT would
    // leave the test early.
    ErrorHook = saved;
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("512 x 240"), std::string::npos) << errors[0];
    EXPECT_EQ(v->GetFrontTexture(), nullptr);
}

TEST_F(DepthMapAvatarTest, OutlinedNarrowMaskStaysInsideItsTexture) {
    // 128 columns: four times the outlined width needs the next power of two.
    Body(128, 64, 0, 0, 127, 63);
    CVisualAvatarDepthMap* v = Visual();
    v->SetDoOutLine(true);
    v->UpdateTexture();
    ASSERT_NE(v->GetFrontTexture(), nullptr);
    // The crop is 127 columns wide, so the outlined image takes 4 * (127 + 2) = 516 texels, just
    // over the 512 that a side of 128 gives without an outline.
    EXPECT_EQ(v->GetFrontTexture()->GetWidth(), 1024);
    EXPECT_LE(v->GetImageWidth(), v->GetFrontTexture()->GetWidth());
}

TEST_F(DepthMapAvatarTest, UpdateModesAndRenderingOption) {
    Body(320, 240, 50, 20, 50, 200);   // one column: bounds empty
    avatar->SetPlayerPointCount(10);
    CVisualAvatarDepthMap* v = Visual();
    v->OnAvatarUpdate();
    EXPECT_EQ(v->GetFrontTexture(), nullptr);   // DuringUpdate needs non-empty bounds
    // In this mode Render does the update itself, and empty bounds no longer prevent a texture
    // from being made.
    v->SetTextureUpdate(DEPTH_AVATAR_TEXTURE_UPDATE_DuringRendering);
    v->Render();
    EXPECT_NE(v->GetFrontTexture(), nullptr);
    // The fixture's options read this flag on each query, so it acts at once. It must be true
    // again before the upscaling checks, or no image would be made.
    rendering = false;
    CVisualAvatarDepthMap* off = Visual();
    off->UpdateTexture();
    off->Render();
    EXPECT_EQ(off->GetFrontTexture(), nullptr);
    // Upscaling is stored only.
    rendering = true;
    Body(320, 240, 10, 20, 90, 220);
    for (auto mode : {DEPTH_AVATAR_NoScale, DEPTH_AVATAR_Scale2xAlgorithm}) {
        CVisualAvatarDepthMap* s = Visual();
        s->SetUpscaling(mode);
        s->UpdateTexture();
        EXPECT_EQ(s->GetImageWidth(), 320);
    }
}

TEST_F(DepthMapAvatarTest, CameraOptionsOnlyForTheNamedCamera) {
    // Options holding their registered defaults.
    struct RegisteredOptions : CWallOptionsOff {
        std::map<std::string, bool> values;
        // emplace keeps an existing entry, so when a later visual registers its defaults again,
        // the values changed by the test survive.
        void RegisterOption(const std::string& n, bool d) override { values.emplace(n, d); }
        bool Option(const std::string& n) const override { return values.count(n) && values.at(n); }
    } registered;
    SetGameOptions(&registered);
    std::map<std::string, bool>& options = registered.values;
    std::vector<std::pair<int32_t, std::string>> sent;
    // A depth bridge of a named camera that records the integer parameters.
    struct NamedCameraBridge : CDepthBridgeOff {
        std::vector<std::pair<int32_t, std::string>>* sent = nullptr;
        std::string camera = "OTHER";
        // Unregisters the bridge at the end of the test body, before TearDown uninitialises the
        // visuals, so they can't reach a destroyed local.
        ~NamedCameraBridge() override { SetDepthBridge(nullptr); }
        bool Exists() const override { return true; }
        void SetIntParameter(int32_t v, const std::string& path, int32_t) override { sent->emplace_back(v, path); }
        std::string CameraName() const override { return camera; }
    } bridge;
    bridge.sent = &sent;
    SetDepthBridge(&bridge);
    std::string& camera = bridge.camera;
    Visual();
    EXPECT_TRUE(sent.empty());
    // Counted before the indexing below, because operator[] on a map inserts a missing name.
    EXPECT_EQ(options.size(), 7u);
    EXPECT_TRUE(options["CeldraDilatationStepsMedium"]);
    camera = "CELDRA";
    Visual();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, 2);
    EXPECT_EQ(sent[0].second, "");
    sent.clear();
    options["CeldraMaxGradient80"] = true;
    // The medium option stays on, so three values are sent: 80 first and 3 for the high option
    // last.
    options["CeldraDilatationStepsHigh"] = true;
    Visual();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].first, 80);
    EXPECT_EQ(sent[2].first, 3);
}

TEST(AvatarQuad, CornersAndTextureInsets) {
    SAvatarQuadPlacement p;
    p.maskWidth = 320;
    p.maskHeight = 240;
    p.worldFrameHeight = 2.4f;
    p.bounds = {100, 40, 220, 230};
    p.imageWidth = 400;
    p.imageHeight = 800;
    p.textureWidth = 2048;
    p.textureHeight = 1024;
    SAvatarQuadVertex q[6];
    float c[4];
    ComputeAvatarQuad(p, q, c);
    // One mask pixel is 2.4 / 240 = 0.01 units. The origin is the bottom centre of the mask: left
    // is (100 - 160) * 0.01 = -0.6, right (220 - 160) * 0.01 = 0.6, bottom (240 - 230) * 0.01 =
    // 0.1 and top (240 - 40) * 0.01 = 2.0.
    EXPECT_FLOAT_EQ(c[0], -0.6f);
    EXPECT_FLOAT_EQ(c[1], 0.6f);
    EXPECT_FLOAT_EQ(c[2], 0.1f);
    EXPECT_FLOAT_EQ(c[3], 2.0f);
    EXPECT_FLOAT_EQ(q[0].x, 0.6f);
    EXPECT_FLOAT_EQ(q[0].y, 2.0f);
    EXPECT_FLOAT_EQ(q[2].x, -0.6f);
    EXPECT_FLOAT_EQ(q[2].y, 0.1f);
    // The coordinates are pulled in by one texel on each side of the image, so u runs from 1 to
    // 399 of 2048 and v from 1 to 799 of 1024.
    EXPECT_FLOAT_EQ(q[1].u, 1.0f / 2048);
    EXPECT_FLOAT_EQ(q[0].u, 399.0f / 2048);
    EXPECT_FLOAT_EQ(q[0].v, 1.0f / 1024);
    EXPECT_FLOAT_EQ(q[2].v, 799.0f / 1024);
    // Mask corner (100, 40): (100/320 - 0.5, 1 - 40/240).
    EXPECT_FLOAT_EQ(q[1].maskU, 100.0f / 320 - 0.5f);
    EXPECT_FLOAT_EQ(q[1].maskV, 1.0f - 40.0f / 240);
    for (const auto& v : q) EXPECT_EQ(v.z, 0.0f);

    // This small image gets no inset. At width 1 it would put the left edge at texel 1 and the
    // right one at 0, turning the quad's texture around.
    p.imageWidth = 1;
    p.imageHeight = 9;
    ComputeAvatarQuad(p, q, c);
    EXPECT_FLOAT_EQ(q[1].u, 0.0f);
    EXPECT_FLOAT_EQ(q[0].u, 1.0f / 2048);
    EXPECT_FLOAT_EQ(q[2].v, 9.0f / 1024);
}

// The side is rounded up to a power of two and then multiplied by four: 130 becomes 256 and then
// 1024, while 128 already is one and gives 512.
TEST(AvatarQuad, TextureSides) {
    const std::pair<int32_t, int32_t> cases[] = {{320, 2048}, {240, 1024}, {511, 2048}, {1, 4}, {128, 512}, {130, 1024}};
    for (const auto& [side, want] : cases) EXPECT_EQ(DepthMapTextureSide(side), want) << side;
}

TEST_F(DepthMapAvatarTest, QuadBufferDepthAndDrawing) {
    Body(320, 240, 100, 40, 220, 230);
    avatar->SetVyrWorldFrameHeightMeter(2.4f);
    CVisualAvatarDepthMap* v = Visual();
    CVertexBuffer* vb = v->GetQuadVertexBuffer();
    CIndexBuffer* ib = v->GetQuadIndexBuffer();
    ASSERT_NE(vb, nullptr);
    EXPECT_EQ(vb->GetVertexCount(), 36);
    EXPECT_EQ(ib->GetIndexCount(), 36);
    CreateAvatarQuadBuffers(vb, ib);   // holds six already: unchanged
    EXPECT_EQ(vb, v->GetQuadVertexBuffer());
    // The untouched buffer still reads x = 0, whereas a filled one would hold the right edge, 0.6.
    v->FillQuadVertices(-0.005f, vb, true);   // no texture yet: nothing
    ASSERT_EQ(vb->Lock(), 0);
    EXPECT_EQ(static_cast<SAvatarQuadVertex*>(vb->GetLockedData())[0].x, 0.0f);
    vb->Unlock();
    v->UpdateTexture();
    for (const bool fixed : {true, false}) {
        // The depth is written to z only when the last argument is true; otherwise z is 0. The
        // corners are the same either way and match the AvatarQuad numbers, as bounds and frame
        // height are equal.
        v->FillQuadVertices(-0.005f, vb, fixed);
        ASSERT_EQ(vb->Lock(), 0);
        const auto* q = static_cast<SAvatarQuadVertex*>(vb->GetLockedData());
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(q[i].z, fixed ? -0.005f : 0.0f) << i;
            EXPECT_EQ(q[i].w, 1.0f) << i;
        }
        EXPECT_FLOAT_EQ(q[0].x, 0.6f);
        EXPECT_FLOAT_EQ(q[1].y, 2.0f);
        vb->Unlock();
    }
    // Without its effect the quad draws nothing.
    auto* device = static_cast<gfx::RecordingDevice*>(GetD3DDevice());
    // The log also holds earlier calls, so only those after this position are searched.
    const size_t before = device->Calls().size();
    v->Render();
    const auto& calls = device->Calls();
    EXPECT_TRUE(std::none_of(calls.begin() + static_cast<long>(before), calls.end(),
                             [](const std::string& c) { return c.rfind("DrawPrimitive", 0) == 0; }));
}

TEST_F(DepthMapAvatarTest, DebugFrameMarksTheFourCorners) {
    CFilename::SetDataDirectory(BRISKO_SOURCE_DATA_DIR);
    // Made before the visual, so that TearDown, which goes through the list backwards,
    // uninitialises it after the visual.
    auto* draw = Make<CDrawPrimitives>();
    ASSERT_EQ(draw->Initialize(), 0);
    Body(320, 240, 100, 40, 220, 230);
    avatar->SetVyrWorldFrameHeightMeter(2.4f);
    CVisualAvatarDepthMap* v = Visual();
    auto* device = static_cast<gfx::RecordingDevice*>(GetD3DDevice());
    auto draws = [&](size_t from) {
        const auto& calls = device->Calls();
        return std::count_if(calls.begin() + static_cast<long>(from), calls.end(),
                             [](const std::string& c) { return c.rfind("DrawPrimitive", 0) == 0; });
    };
    size_t before = device->Calls().size();
    v->Render();
    EXPECT_EQ(draws(before), 0);   // no effect and no frame: nothing drawn
    v->SetDebugFrame(true);
    before = device->Calls().size();
    v->Render();
    // One draw for each corner marker; the quad itself still adds none, having no effect.
    EXPECT_EQ(draws(before), 4);
    // The last marker sits on the quad's lower left corner.
    const CVector3 at = m_renderer->GetWorldMatrix().GetTranslation();
    EXPECT_FLOAT_EQ(at.x, -0.6f);
    EXPECT_FLOAT_EQ(at.y, 0.1f);
}

}  // namespace
}  // namespace brisko::test
