// The depth-map silhouette under a passed wall's mistake overlay, drawn on the software OpenGL
// device with the data set's two effects, against a reviewed golden frame, and the two under the
// paused flash.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "brisko_wall_avatar_testing/AvatarVisualFixture.h"
#include "BuildPaths.h"
#include "brisko_render_testing/GoldenImage.h"
#include "core/FilePaths.h"
#include "core/PropertyRegistration.h"
#include "render/CShaderEffectAsset.h"
#include "wallobjects/WallObjectClasses.h"
#include "wallscore/CPassedWallScoreVisualization.h"
#include "wallscore/ScoreVisualClasses.h"

namespace brisko {

// A wall whose left half is a losing category and right half a winning one.
class CTestHalfWall : public CWallBasedObject {
    BRISKO_REFLECTED_CLASS(CTestHalfWall, CWallBasedObject)
public:
    CTestHalfWall() {
        BRISKO_CONSTRUCT_CLASS();
        map.assign(128 * 64, 4);
        for (int r = 0; r < 64; ++r)
            for (int c = 0; c < 64; ++c) map[r * 128 + c] = 1;
    }
    bool GetShapeMap(const std::vector<int8_t>*& m) const override {
        m = &map;
        return true;
    }
    CVector3 GetShapeBoxMin() const override { return {-1.6f, 0.0f, 0.0f}; }
    CVector3 GetShapeBoxMax() const override { return {1.6f, 2.4f, 0.0f}; }
    std::vector<int8_t> map;
};
BRISKO_IMPLEMENT_CLASS(CTestHalfWall, CWallBasedObject, false)
void CTestHalfWall::RegisterProperties(CClassInfo*) {}

namespace test {
namespace {

constexpr uint32_t kBackground = 0xFF203040u;

class ScoreOverlayPixelTest : public AvatarVisualFixture {
protected:
    void SetUp() override {
        glDevice = true;
        AvatarVisualFixture::SetUp();
        RegisterWallObjectClasses();
        RegisterScoreVisualClasses();
        static const ClassInfoGetter extra[] = {&CTestHalfWall::GetClassInfo};
        RegisterClassTable(extra, 1);
        CFilename::SetDataDirectory(BRISKO_SOURCE_DATA_DIR);
    }
    CShaderEffect* Effect(const char* file) {
        auto* asset = Make<CShaderEffectAsset>();
        asset->StoreAssetFilename(MakeFilename(file, kFolderData));
        EXPECT_EQ(asset->Initialize(), kOk) << file;
        auto* effect = Make<CShaderEffect>();
        effect->StoreShaderEffectAsset(asset);
        EXPECT_EQ(effect->Initialize(), kOk) << file;
        EXPECT_NE(effect->GetD3DEffect(), nullptr) << file << (Warnings().empty() ? "" : ": " + Warnings()[0]);
        return effect;
    }
    // A standing figure drawn by the silhouette with a half-lost wall's mistake overlay over it.
    void BuildFigure() {
        // Head, trunk with arms out to one side, two legs.
        Body(320, 240, 150, 40, 170, 60);
        for (int y = 60; y <= 150; ++y)
            for (int x = 130; x <= 190; ++x) mask[y * 320 + x] = 255;
        for (int y = 70; y <= 85; ++y)
            for (int x = 60; x <= 130; ++x) mask[y * 320 + x] = 255;
        for (int y = 150; y <= 230; ++y)
            for (int x : {135, 136, 137, 138, 139, 140, 141, 142, 143, 144, 176, 177, 178, 179, 180, 181, 182, 183, 184, 185})
                mask[y * 320 + x] = 255;
        avatar->UpdateFromMask({mask.data(), 320, 240});
        avatar->SetVyrWorldFrameHeightMeter(2.4f);
        ASSERT_GT(avatar->GetPlayerPointCount(), 0);

        depth = Make<CVisualAvatarDepthMap>();
        ASSERT_EQ(depth->Initialize(), kOk);
        silhouette = Effect("Common\\Shaders\\Avatar\\AvatarDepthMap.fx");
        // A loaded effect starts from zero values, not its file's initialisers: the package sets them.
        const float colour[4] = {0.45f, 0.8f, 1.0f, 1.0f};
        silhouette->SetVectorByName("Color", colour);
        depth->SetShaderEffectAvatar(silhouette);
        depth->SetDoOutLine(true);
        overlay = Make<CPassedWallScoreVisualization>();
        ASSERT_EQ(overlay->Initialize(), kOk);
        mistakes = Effect("Common\\Shaders\\Avatar\\PassedWallMistakes.fx");
        overlay->SetShaderEffect(mistakes);
        overlay->SetVisualAvatarDepthMap(depth);
        auto* wall = Make<CTestHalfWall>();
        ASSERT_EQ(wall->Initialize(), kOk);
        depth->UpdateTexture();
        ASSERT_TRUE(overlay->UpdateMistakeTexture(wall));
        depth->FillQuadVertices(-0.005f, overlay->GetQuadVertexBuffer(), true);
    }
    // Metres: x from -1.6 to 1.6, y from 0 to 2.4 fill the view.
    void UseFigureView() {
        CMatrix projection;
        projection.SetScale(1.0f / 1.6f, 1.0f / 1.2f, 0.1f);
        projection.m[3][1] = -1.0f;
        projection.m[3][2] = 0.5f;
        m_renderer->SetViewMatrix(CMatrix::Identity());
        m_renderer->SetProjectionMatrix(projection);
    }
    std::vector<uint32_t> DrawFigure() {
        UseFigureView();
        m_gl->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
        m_gl->BeginScene();
        EXPECT_EQ(depth->Render(), kOk);
        overlay->DrawOverlay(0.35f);
        m_gl->EndScene();
        std::vector<uint32_t> pixels = ReadBackBuffer(*m_gl);
        for (uint32_t& p : pixels) p |= 0xFF000000u;
        return pixels;
    }
    // The pixel at (x, y) metres.
    static uint32_t At(const std::vector<uint32_t>& pixels, float x, float y) {
        const auto column = static_cast<uint32_t>((x / 1.6f + 1.0f) * 0.5f * kPixelWidth);
        const auto row = static_cast<uint32_t>((1.0f - (y / 1.2f - 1.0f)) * 0.5f * kPixelHeight);
        return pixels[row * kPixelWidth + column];
    }
    CShaderEffect* silhouette = nullptr;
    CShaderEffect* mistakes = nullptr;
    CVisualAvatarDepthMap* depth = nullptr;
    CPassedWallScoreVisualization* overlay = nullptr;
};

TEST_F(ScoreOverlayPixelTest, SilhouetteUnderTheMistakeOverlay) {
    BuildFigure();
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<uint32_t> pixels = DrawFigure();
    auto at = [&](float x, float y) { return At(pixels, x, y); };
    // Outside the body: the background; the trunk's right half in the silhouette's colour, its
    // left half (a losing category) reddened.
    EXPECT_EQ(at(1.4f, 2.2f), kBackground);
    const uint32_t right = at(0.15f, 1.3f), left = at(-0.15f, 1.3f);
    EXPECT_NE(right, kBackground);
    EXPECT_GT(int(left >> 16 & 0xFF), int(right >> 16 & 0xFF)) << std::hex << left << " " << right;
    ExpectMatchesGolden(pixels, kPixelWidth, kPixelHeight, BRISKO_SCORE_GOLDEN_DIR, "DepthMapMistakes", 2, 0.01);
}

// The paused flash over the silhouette and its mistakes, both on their paused technique: at
// "PausedFlash" 0 the figure is as before; towards pure blue the silhouette keeps its blue and
// loses red and green, the reddened half turns from red to blue, and at 0.5 every pixel is half
// way.
TEST_F(ScoreOverlayPixelTest, PausedFlashLaysItsColourOverTheSilhouetteAndItsMistakes) {
    BuildFigure();
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<uint32_t> shown = DrawFigure();
    for (CShaderEffect* effect : {silhouette, mistakes}) {
        effect->SetTechnique("PausedTechnique");
        ASSERT_EQ(effect->GetTechnique(), "PausedTechnique");
    }
    const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    m_renderer->SetNamedFloatFour("PausedFlashColor", blue);
    const auto drawnAt = [&](float amount) {
        m_renderer->SetNamedFloat("PausedFlash", amount);
        return DrawFigure();
    };
    EXPECT_EQ(drawnAt(0.0f), shown);
    const std::vector<uint32_t> full = drawnAt(1.0f), half = drawnAt(0.5f);
    const auto channel = [](uint32_t p, int shift) { return static_cast<int>(p >> shift & 0xFF); };
    const uint32_t right = At(shown, 0.15f, 1.3f), left = At(shown, -0.15f, 1.3f);
    const uint32_t rightFull = At(full, 0.15f, 1.3f), leftFull = At(full, -0.15f, 1.3f);
    EXPECT_LT(channel(rightFull, 16), channel(right, 16) - 40) << std::hex << right << " " << rightFull;
    EXPECT_LT(channel(rightFull, 8), channel(right, 8) - 40) << std::hex << right << " " << rightFull;
    EXPECT_NEAR(channel(rightFull, 0), channel(right, 0), 2) << std::hex << right << " " << rightFull;
    EXPECT_LT(channel(leftFull, 16), channel(left, 16) - 40) << std::hex << left << " " << leftFull;
    EXPECT_GT(channel(leftFull, 0), channel(left, 0) + 20) << std::hex << left << " " << leftFull;
    size_t changed = 0, offHalfWay = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        changed += full[i] != shown[i] ? 1 : 0;
        for (int shift : {0, 8, 16})
            if (std::abs(2 * channel(half[i], shift) - channel(shown[i], shift) - channel(full[i], shift)) > 4) {
                ++offHalfWay;
                break;
            }
    }
    EXPECT_GT(changed, shown.size() / 50);
    EXPECT_EQ(offHalfWay, 0u);
}

// The deferred pipeline draws the silhouette in its G-buffer step (three targets bound), then
// the compose step turns the G-buffer into the picture: the silhouette must come out in its own
// colour, evenly, over the step's clear.
TEST_F(ScoreOverlayPixelTest, SilhouetteThroughTheGBufferAndCompose) {
    Body(320, 240, 150, 40, 170, 60);
    for (int y = 60; y <= 150; ++y)
        for (int x = 130; x <= 190; ++x) mask[y * 320 + x] = 255;
    avatar->UpdateFromMask({mask.data(), 320, 240});
    avatar->SetVyrWorldFrameHeightMeter(2.4f);
    auto* depth = Make<CVisualAvatarDepthMap>();
    ASSERT_EQ(depth->Initialize(), kOk);
    CShaderEffect* silhouette = Effect("Common\\Shaders\\Avatar\\AvatarDepthMap.fx");
    const float colour[4] = {0.45f, 0.8f, 1.0f, 1.0f};
    silhouette->SetVectorByName("Color", colour);
    depth->SetShaderEffectAvatar(silhouette);
    depth->UpdateTexture();
    CShaderEffect* compose = Effect("Common\\Shaders\\Deferred\\Compose.fx");
    gfx::Effect* fx = compose->GetD3DEffect();
    ASSERT_NE(fx, nullptr);

    using gfx::Ref;
    const gfx::D3DFORMAT formats[4] = {gfx::D3DFMT_A8R8G8B8, gfx::D3DFMT_A16B16G16R16F, gfx::D3DFMT_A32B32G32R32F,
                                       gfx::D3DFMT_A16B16G16R16F};
    Ref<gfx::Texture> targets[4];
    Ref<gfx::Surface> surfaces[4];
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(m_gl->CreateTexture(kPixelWidth, kPixelHeight, 1, gfx::D3DUSAGE_RENDERTARGET, formats[i],
                                      gfx::D3DPOOL_DEFAULT, targets[i].put()),
                  gfx::D3D_OK);
        targets[i]->GetSurfaceLevel(0, surfaces[i].put());
    }
    Ref<gfx::Surface> backBuffer;
    ASSERT_EQ(m_gl->GetRenderTarget(0, backBuffer.put()), gfx::D3D_OK);

    UseFigureView();
    m_gl->BeginScene();
    // The light buffer, then the G-buffer step.
    m_gl->SetRenderTarget(0, surfaces[3].get());
    m_gl->Clear(0, nullptr, gfx::D3DCLEAR_TARGET, 0, 1.0f, 0);
    for (int i = 0; i < 3; ++i) m_gl->SetRenderTarget(i, surfaces[i].get());
    m_gl->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    ASSERT_EQ(depth->Render(), kOk);
    // The compose step: the clip-space quad over the back buffer cleared to the background.
    for (int i = 1; i < 3; ++i) m_gl->SetRenderTarget(i, nullptr);
    m_gl->SetRenderTarget(0, backBuffer.get());
    m_gl->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
    fx->SetTexture(fx->GetParameterByName(nullptr, "AlbedoMap"), targets[0].get());
    fx->SetTexture(fx->GetParameterByName(nullptr, "PositionMap"), targets[2].get());
    fx->SetTexture(fx->GetParameterByName(nullptr, "LightMap"), targets[3].get());
    const gfx::D3DVERTEXELEMENT9 elements[] = {
        {0, 0, gfx::D3DDECLTYPE_FLOAT4, 0, gfx::D3DDECLUSAGE_POSITION, 0},
        {0, 16, gfx::D3DDECLTYPE_FLOAT2, 0, gfx::D3DDECLUSAGE_TEXCOORD, 0},
        gfx::D3DDECL_END()};
    Ref<gfx::VertexDeclaration> decl;
    ASSERT_EQ(m_gl->CreateVertexDeclaration(elements, decl.put()), gfx::D3D_OK);
    m_gl->SetVertexDeclaration(decl.get());
    const float quad[4][6] = {{-1, 1, 0, 1, 0, 0}, {1, 1, 0, 1, 1, 0}, {-1, -1, 0, 1, 0, 1}, {1, -1, 0, 1, 1, 1}};
    uint32_t passes = 0;
    ASSERT_EQ(fx->Begin(&passes, 0), gfx::D3D_OK);
    fx->BeginPass(0);
    ASSERT_EQ(m_gl->DrawPrimitiveUP(gfx::D3DPT_TRIANGLESTRIP, 2, quad, sizeof(quad[0])), gfx::D3D_OK);
    fx->EndPass();
    fx->End();
    m_gl->EndScene();

    const std::vector<uint32_t> pixels = ReadBackBuffer(*m_gl);
    auto at = [&](float x, float y) {
        const auto column = static_cast<uint32_t>((x / 1.6f + 1.0f) * 0.5f * kPixelWidth);
        const auto row = static_cast<uint32_t>((1.0f - (y / 1.2f - 1.0f)) * 0.5f * kPixelHeight);
        return pixels[row * kPixelWidth + column] | 0xFF000000u;
    };
    EXPECT_EQ(at(1.4f, 2.2f), kBackground);
    // Body texels carry alpha 175: the colour at that opacity over the background, on every
    // pixel of the trunk alike (no speckle).
    const float a = 175.0f / 255.0f;
    auto mix = [&](float c, uint32_t bg) { return static_cast<int>(c * a * 255.0f + float(bg) * (1.0f - a) + 0.5f); };
    const uint32_t trunk = at(0.0f, 1.3f);
    EXPECT_NEAR(int(trunk >> 16 & 0xFF), mix(0.45f, 0x20), 3) << std::hex << trunk;
    EXPECT_NEAR(int(trunk >> 8 & 0xFF), mix(0.8f, 0x30), 3) << std::hex << trunk;
    EXPECT_NEAR(int(trunk & 0xFF), mix(1.0f, 0x40), 3) << std::hex << trunk;
    for (float x = -0.2f; x <= 0.2f; x += 0.01f)
        for (float y = 1.0f; y <= 1.6f; y += 0.01f) ASSERT_EQ(at(x, y), trunk) << x << "," << y;
}

}  // namespace
}  // namespace test
}  // namespace brisko

namespace brisko::test {
namespace {

TEST_F(ScoreOverlayPixelTest, BattleWallEffectsHaveTheFlashTechniques) {
    for (const char* file : {"Common\\Shaders\\BattleWall\\BattleWall.fx", "Common\\Shaders\\BattleWall\\BattleWallTexShape.fx"}) {
        CShaderEffect* effect = Effect(file);
        for (const char* technique :
             {"TaintedTechnique", "WhiteFlashTechnique", "PausedTechnique", "DefaultTechnique", "WallEffect"})
            EXPECT_TRUE(effect->HasTechnique(technique)) << file << " " << technique;
        EXPECT_TRUE(effect->HasParameter("Lerper")) << file;
    }
    EXPECT_TRUE(Effect("Common\\Shaders\\BattleWall\\BattleWallTexShape.fx")->HasParameter("Texture"));
}

}  // namespace
}  // namespace brisko::test
