// A word plate of the built data set drawn on the software OpenGL device with its shipped effect
// and picture: the word inside the plate over an untouched background, the pop's size at its
// start, its peak and its hold, and a reviewed golden image of the held word.
#include <gtest/gtest.h>

#include <memory>

#include "GoldenImage.h"
#include "RenderTestUtil.h"
#include "ShippedArchive.h"
#include "SuccessTextGen.h"
#include "WordPlates.h"
#include "animation/AnimationKinds.h"
#include "animation/CAnimationController.h"
#include "animation/CFreeObject.h"
#include "app/SoundClasses.h"
#include "core/CObjectIdTable.h"
#include "meshloading/MeshLoadingClasses.h"
#include "render/CRenderer.h"
#include "sceneobjects/CMeshInstance.h"
#include "wall/WallClasses.h"
#include "walllevel/CLevel.h"
#include "wallobjects/WallObjectClasses.h"

namespace brisko::test {
namespace {

constexpr uint32_t kWidth = 160;
constexpr uint32_t kHeight = 80;
constexpr uint32_t kBackground = 0xFF304050u;
// The plate's half extents on screen at scale 1, in pixels.
constexpr float kHalfWidth = 0.5f * kWidth * 0.6f * 0.5f * tools::kWordPlateWidth;
constexpr float kHalfHeight = 0.5f * kHeight * 1.2f * 0.5f * tools::kWordPlateHeight;

class SuccessTextPixelTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        RegisterMeshLoadingClasses();
        RegisterWallClasses();
        RegisterWallObjectClasses();
        RegisterSoundClasses();
        RegisterLevelClasses();
        RegisterAnimationChannelTypes();
        m_device = UseGlDevice(kWidth, kHeight);
        ASSERT_NE(m_device, nullptr);
        m_renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
        m_renderer->Initialize();
        m_archive = std::make_unique<ShippedArchive>();
        ASSERT_TRUE(m_archive->Mounted());
        ASSERT_NE(m_archive->Load("Levels\\Warmup.pkg"), nullptr);
    }
    void TearDown() override {
        m_archive.reset();
        if (m_renderer) m_renderer->Uninitialize();
        RenderFixture::TearDown();
    }
    static CFreeObject* Plate(const char* id) {
        return dynamic_cast<CFreeObject*>(CObjectIdTable::Global().FindObject(id));
    }
    // The plate `time` seconds into its pop, drawn at the origin.
    std::vector<uint32_t> Draw(CFreeObject* plate, float time) {
        auto* pop = dynamic_cast<CAnimationController*>(plate->GetAnimationController());
        EXPECT_NE(pop, nullptr);
        if (pop) pop->Rewind();
        plate->Update(time);
        CMatrix projection;
        projection.SetScale(0.6f, 1.2f, 0.1f);
        projection.m[3][2] = 0.5f;
        m_renderer->SetViewMatrix(CMatrix::Identity());
        m_renderer->SetProjectionMatrix(projection);
        m_device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
        m_device->BeginScene();
        CMeshInstance* instance = plate->GetMeshInstance();
        EXPECT_NE(instance, nullptr);
        if (instance) {
            instance->PrepareRender();
            EXPECT_EQ(instance->Render(), kOk);
            EXPECT_EQ(instance->RenderTransparent(), kOk);
        }
        m_device->EndScene();
        std::vector<uint32_t> pixels = ReadBackBuffer(*m_device);
        for (uint32_t& p : pixels) p |= 0xFF000000u;
        return pixels;
    }
    // Half the width and height of the drawn (not background) pixels around the centre.
    static std::pair<float, float> DrawnHalfExtents(const std::vector<uint32_t>& pixels) {
        int32_t left = kWidth, right = -1, top = kHeight, bottom = -1;
        for (uint32_t y = 0; y < kHeight; ++y)
            for (uint32_t x = 0; x < kWidth; ++x)
                if (pixels[y * kWidth + x] != kBackground) {
                    left = std::min<int32_t>(left, x), right = std::max<int32_t>(right, x);
                    top = std::min<int32_t>(top, y), bottom = std::max<int32_t>(bottom, y);
                }
        if (right < 0) return {0.0f, 0.0f};
        return {0.5f * static_cast<float>(right - left + 1), 0.5f * static_cast<float>(bottom - top + 1)};
    }

    gfx::GlDevice* m_device = nullptr;
    CRenderer* m_renderer = nullptr;
    std::unique_ptr<ShippedArchive> m_archive;
};

TEST_F(SuccessTextPixelTest, HeldWordInsideItsPlate) {
    CFreeObject* plate = Plate("ID_FREE_OBJECT_INCREDIBLE_LEFT");
    ASSERT_NE(plate, nullptr);
    const std::vector<uint32_t> pixels = Draw(plate, 0.6f);
    // The word fills most of the plate's width and stays inside it: the picture's transparent
    // margin leaves the background untouched.
    const auto [halfWidth, halfHeight] = DrawnHalfExtents(pixels);
    EXPECT_GT(halfWidth, 0.85f * kHalfWidth);
    EXPECT_LE(halfWidth, kHalfWidth);
    EXPECT_GT(halfHeight, 0.3f * kHalfHeight);
    EXPECT_LE(halfHeight, kHalfHeight);
    // Gold letters and their dark outline: pixels near each colour.
    int gold = 0, dark = 0;
    for (uint32_t p : pixels) {
        const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
        if (r > 200 && g > 130 && b < 90) ++gold;
        if (r < 50 && g < 40 && b < 70) ++dark;
    }
    EXPECT_GT(gold, 300);
    EXPECT_GT(dark, 300);
    ExpectMatchesGolden(pixels, kWidth, kHeight, BRISKO_SUCCESS_TEXT_GOLDEN_DIR, "WordIncredible", 2, 0.01);
}

TEST_F(SuccessTextPixelTest, PopSpringsPastFullSizeFromNearlyNothing) {
    CFreeObject* plate = Plate("ID_FREE_OBJECT_NICE_RIGHT");
    ASSERT_NE(plate, nullptr);
    const float held = DrawnHalfExtents(Draw(plate, 0.6f)).first;
    ASSERT_GT(held, 0.0f);
    const struct {
        float time, scale;
    } cases[] = {{0.0f, 0.05f}, {0.12f, 1.25f}, {0.22f, 0.92f}, {1.2f, 0.02f}};
    for (const auto& c : cases)
        EXPECT_NEAR(DrawnHalfExtents(Draw(plate, c.time)).first, c.scale * held, 2.0f) << c.time;
}

}  // namespace
}  // namespace brisko::test
