// The default grid drawn on the software rasteriser, seen from above through an orthographic
// camera at 4 pixels a unit: grey step lines at every unit from -10 to 10 on both axes, black
// lines through the origin, nothing between the lines or past the extents.
#include <cstdlib>

#include "BuildPaths.h"
#include "brisko_render_testing/RenderTestUtil.h"
#include "core/ClassRegistration.h"
#include "editortools/CGrid.h"
#include "render/CRenderer.h"
#include "scene/SceneClasses.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "sceneobjects/RenderMeshClasses.h"

namespace brisko::test {
namespace {

constexpr int kSize = 96;
constexpr float kPixelsPerUnit = 4.0f;

class GridPixelTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        RegisterSceneClasses();
        RegisterRenderMeshClasses();
        static const ClassInfoGetter grid[] = {&CGrid::GetClassInfo};
        RegisterClassTable(grid, 1);
        m_device = UseGlDevice(kSize, kSize);
        ASSERT_NE(m_device, nullptr);
        CFilename::SetDataDirectory(BRISKO_SOURCE_DATA_DIR);
        m_renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
        m_renderer->Initialize();
        m_draw = static_cast<CDrawPrimitives*>(CDrawPrimitives::CreateInstance());
        ASSERT_EQ(m_draw->Initialize(), 0);
        // Looking down -y; world x to the right and z up the picture. The half-pixel shift puts
        // every whole unit on a pixel centre.
        const float half = 0.5f / kPixelsPerUnit;
        CMatrix view;
        view.SetLookAtView(CVector3(-half, 10, half), CVector3(-half, 0, half), CVector3(0, 0, 1));
        m_renderer->SetViewMatrix(view);
        const float extent = kSize / kPixelsPerUnit, zn = 1.0f, zf = 20.0f;
        CMatrix ortho = CMatrix::Identity();
        ortho.m[0][0] = 2.0f / extent;
        ortho.m[1][1] = 2.0f / extent;
        ortho.m[2][2] = 1.0f / (zf - zn);
        ortho.m[3][2] = -zn / (zf - zn);
        m_renderer->SetProjectionMatrix(ortho);
    }
    void TearDown() override {
        if (m_draw) m_draw->Uninitialize();
        if (m_renderer) m_renderer->Uninitialize();
        RenderFixture::TearDown();
    }
    // The picture of the grid on white.
    std::vector<uint32_t> Draw(CGrid* grid) {
        m_device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, 0xFFFFFFFFu, 1.0f, 0);
        m_device->BeginScene();
        grid->Render();
        m_device->EndScene();
        return ReadBackBuffer(*m_device);
    }
    static int Column(float x) { return kSize / 2 + static_cast<int>(std::lround(x * kPixelsPerUnit)); }
    static int Row(float z) { return kSize / 2 - static_cast<int>(std::lround(z * kPixelsPerUnit)) - 1; }
    // The darkest green level within a pixel of the point (rasterisation may round either way).
    static int Darkest(const std::vector<uint32_t>& px, int column, int row) {
        int darkest = 255;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int x = column + dx, y = row + dy;
                if (x < 0 || y < 0 || x >= kSize || y >= kSize) continue;
                darkest = std::min(darkest, static_cast<int>((px[static_cast<size_t>(y * kSize + x)] >> 8) & 0xFF));
            }
        return darkest;
    }
    static int At(const std::vector<uint32_t>& px, int column, int row) {
        return static_cast<int>((px[static_cast<size_t>(row * kSize + column)] >> 8) & 0xFF);
    }

    gfx::GlDevice* m_device = nullptr;
    CRenderer* m_renderer = nullptr;
    CDrawPrimitives* m_draw = nullptr;
};

TEST_F(GridPixelTest, TheDefaultGridDrawsGreyUnitLinesAndBlackOriginLines) {
    auto* grid = static_cast<CGrid*>(CGrid::CreateInstance());
    grid->Initialize();
    const std::vector<uint32_t> px = Draw(grid);
    const int grey = static_cast<int>(0.36f * 255.0f + 0.5f);
    // Along a row between two z lines, and along a column between two x lines.
    for (int k = -10; k <= 10; ++k) {
        const int expected = k == 0 ? 0 : grey;
        EXPECT_NEAR(Darkest(px, Column(static_cast<float>(k)), Row(2.5f)), expected, 4) << "x = " << k;
        EXPECT_NEAR(Darkest(px, Column(2.5f), Row(static_cast<float>(k))), expected, 4) << "z = " << k;
        if (k < 10) {
            EXPECT_EQ(At(px, Column(k + 0.5f), Row(2.5f)), 255) << "between x = " << k << " and " << k + 1;
            EXPECT_EQ(At(px, Column(2.5f), Row(k + 0.5f)), 255) << "between z = " << k << " and " << k + 1;
        }
    }
    // Nothing past the extents.
    for (float outside : {-11.0f, 11.0f}) {
        EXPECT_EQ(At(px, Column(outside), Row(2.5f)), 255) << outside;
        EXPECT_EQ(At(px, Column(2.5f), Row(outside)), 255) << outside;
    }
    // A grid moved 2 units along x draws its origin line there.
    CMatrix moved = CMatrix::Identity();
    moved.SetTranslation(CVector3(2, 0, 0));
    grid->SetLocalMatrix(moved);
    const std::vector<uint32_t> shifted = Draw(grid);
    EXPECT_NEAR(Darkest(shifted, Column(2.0f), Row(2.5f)), 0, 4);
    EXPECT_NEAR(Darkest(shifted, Column(0.0f), Row(2.5f)), grey, 4);
    grid->Uninitialize();
}

}  // namespace
}  // namespace brisko::test
