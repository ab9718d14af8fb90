// A default wall of the data set drawn on the software OpenGL device with its shipped effects and
// their colours from the data set's package: the wall's colour around the pose, the background
// through the opening, and a reviewed golden image.
#include <gtest/gtest.h>

#include "BuildPaths.h"
#include "brisko_render_testing/GoldenImage.h"
#include "brisko_render_testing/RenderTestUtil.h"
#include "core/CObjectIdTable.h"
#include "core/CPackage.h"
#include "core/CPackageManager.h"
#include "meshloading/CMeshAsset.h"
#include "meshloading/MeshLoadingClasses.h"
#include "render/CRenderer.h"
#include "render/CShaderEffect.h"
#include "render/CShaderEffectAsset.h"
#include "render/CShaderGroup.h"
#include "sceneobjects/CMeshInstance.h"
#include "wall/WallClasses.h"
#include "wallobjects/WallObjectClasses.h"
#include "wallobjects/WallObjects.h"

namespace brisko::test {
namespace {

constexpr uint32_t kWidth = 128;
constexpr uint32_t kHeight = 96;
// A grey that neither the wall's colours nor black can be mistaken for.
constexpr uint32_t kBackground = 0xFF406080u;

class WallPixelTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        RegisterMeshLoadingClasses();
        RegisterWallClasses();
        RegisterWallObjectClasses();
        m_device = UseGlDevice(kWidth, kHeight);
        ASSERT_NE(m_device, nullptr);
        CFilename::SetDataDirectory(BRISKO_SOURCE_DATA_DIR);
        m_renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
        m_renderer->Initialize();
    }
    void TearDown() override {
        if (m_wall) m_wall->Uninitialize();
        for (auto it = m_made.rbegin(); it != m_made.rend(); ++it) (*it)->Uninitialize();
        if (m_package) CPackageManager::Get()->UnloadPackageAt(CPackageManager::Get()->IndexOfPackage(m_package));
        if (m_renderer) m_renderer->Uninitialize();
        RenderFixture::TearDown();
    }
    template <typename T>
    T* Made(T* o) {
        m_made.push_back(o);
        return o;
    }
    // An effect of the data set's wall package, loaded once.
    CShaderEffect* ShippedEffect(const char* id) {
        if (!m_package)
            m_package = CPackageManager::Get()->LoadPackageFile(
                Name("Quillmoor\\Games\\ZovoVize\\Quillmoor\\WallObjects.pkg"));
        EXPECT_NE(m_package, nullptr);
        auto* effect = dynamic_cast<CShaderEffect*>(CObjectIdTable::Global().FindObject(id));
        EXPECT_NE(effect, nullptr) << id;
        if (effect) { EXPECT_NE(effect->GetD3DEffect(), nullptr) << id << (Warnings().empty() ? "" : ": " + Warnings()[0]); }
        return effect;
    }
    // The shipped wall of a pose with the data set's wall effects, ready for a level.
    void BuildWall(const char* shape) {
        CShaderEffect* body = ShippedEffect("ID_SHADER_EFFECT_WALL");
        CShaderEffect* outline = ShippedEffect("ID_SHADER_EFFECT_WALL_SHAPE");
        ASSERT_TRUE(body && outline);
        auto* group = dynamic_cast<CShaderGroup*>(CObjectIdTable::Global().FindObject("ID_SHADER_GROUP_WALL"));
        ASSERT_NE(group, nullptr);
        auto* mesh = Made(static_cast<CMeshAsset*>(CMeshAsset::CreateInstance()));
        mesh->Initialize();
        mesh->SetAssetFilename(Name(std::string("Quillmoor\\Games\\ZovoVize\\Quillmoor\\Shapes\\") + shape));
        ASSERT_NE(mesh->GetMesh(), nullptr) << shape;
        m_wall = static_cast<CWallObject*>(CWallObject::CreateInstance());
        ASSERT_EQ(m_wall->Initialize(), kOk);
        m_wall->SetWallEffect(body);
        m_wall->SetWallShapeEffect(outline);
        m_wall->SetShaderGroup(group);
        m_wall->SetMeshAsset(mesh);
        m_wall->PrepareForLevel();
        ASSERT_EQ(m_wall->Render(), kOk);
    }
    std::vector<uint32_t> Draw() {
        // The wall (x from -2.35 to 2.35, y from -0.15 to 3) fills the view; the depth is kept small.
        CMatrix projection;
        projection.SetScale(0.4f, 0.6f, 0.1f);
        projection.m[3][1] = -0.9f;
        projection.m[3][2] = 0.5f;
        return DrawFrame(*m_device, *m_renderer, CMatrix::Identity(), projection, kBackground, [&] {
            CMeshInstance* instance = m_wall->GetMeshInstance();
            EXPECT_NE(instance, nullptr);
            if (!instance) return;
            instance->PrepareRender();
            // The wall's effect blends: it draws in the transparent pass.
            EXPECT_EQ(instance->Render(), kOk);
            EXPECT_EQ(instance->RenderTransparent(), kOk);
        });
    }
    // The pixel of a point of the wall in avatar metres.
    static uint32_t At(const std::vector<uint32_t>& pixels, float x, float y) {
        const float nx = 0.4f * x, ny = 0.6f * y - 0.9f;
        const auto column = static_cast<uint32_t>((nx + 1.0f) * 0.5f * kWidth);
        const auto row = static_cast<uint32_t>((1.0f - ny) * 0.5f * kHeight);
        return pixels[static_cast<size_t>(row) * kWidth + column];
    }

    gfx::GlDevice* m_device = nullptr;
    CRenderer* m_renderer = nullptr;
    CWallObject* m_wall = nullptr;
    std::vector<CBaseClass*> m_made;
    CPackage* m_package = nullptr;
};

TEST_F(WallPixelTest, StandingWallIsSeeThroughInItsOpening) {
    BuildWall("Easy\\Stand.3DO");
    const std::vector<uint32_t> pixels = Draw();
    // Torso, head and between the legs of the standing pose: the background.
    EXPECT_EQ(At(pixels, 0.0f, 1.3f), kBackground);
    EXPECT_EQ(At(pixels, 0.0f, 1.75f), kBackground);
    // The wall beside the body and above the head: one colour, the package's wall colour
    // (89, 166, 255) at alpha 217 over the background.
    const uint32_t wall = At(pixels, -1.8f, 2.7f);
    const int blended[3] = {(89 * 217 + 0x40 * 38) / 255, (166 * 217 + 0x60 * 38) / 255, (255 * 217 + 0x80 * 38) / 255};
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(int(wall >> (16 - 8 * k) & 0xFF), blended[k], 3) << std::hex << wall;
    EXPECT_EQ(At(pixels, 1.8f, 0.4f), wall);
    EXPECT_EQ(At(pixels, 0.0f, 2.8f), wall);
    ExpectMatchesGolden(pixels, kWidth, kHeight, BRISKO_WALL_GOLDEN_DIR, "WallStand", 2, 0.01);
}

}  // namespace
}  // namespace brisko::test
