// Game avatars built from webcam masks: bounds, points, pixel offsets, arm confidences, box
// tests, and the webcam tracker (a double here) feeding them.
#include <gtest/gtest.h>

#include <vector>

#include "wall/CGameAvatar.h"
#include "wall/WallClasses.h"
#include "wall/WallLinks.h"

namespace brisko {
namespace {

class AvatarTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterWallClasses();
        avatar = static_cast<CGameAvatar*>(CGameAvatar::CreateInstance());
        ASSERT_EQ(avatar->Initialize(), kOk);
        mask.assign(kW * kH, 0);
    }
    void TearDown() override {
        avatar->Uninitialize();
        ResetWallTracking();
    }
    SMaskView View() const { return {mask.data(), kW, kH}; }
    void Fill(int x0, int y0, int x1, int y1, uint8_t v) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) mask[static_cast<size_t>(y * kW + x)] = v;
    }
    static constexpr int kW = 320;
    static constexpr int kH = 240;
    std::vector<uint8_t> mask;
    CGameAvatar* avatar = nullptr;
};

TEST_F(AvatarTest, SinglePixelGivesBoundsButNoPoints) {
    Fill(100, 50, 100, 50, 255);
    avatar->UpdateFromMask(View());
    const SMaskBounds& b = avatar->GetMaskBounds();
    EXPECT_EQ(b.minX, 100);
    EXPECT_EQ(b.minY, 50);
    EXPECT_EQ(b.maxX, 100);
    EXPECT_EQ(b.maxY, 50);
    EXPECT_EQ(avatar->GetPlayerPointCount(), 0);
    // One row or one column of pixels gives no points either; an empty mask zero bounds.
    Fill(100, 50, 140, 50, 255);
    avatar->UpdateFromMask(View());
    EXPECT_EQ(avatar->GetPlayerPointCount(), 0);
    mask.assign(mask.size(), 0);
    avatar->UpdateFromMask(View());
    EXPECT_EQ(avatar->GetMaskBounds().maxX, 0);
    EXPECT_EQ(avatar->GetMaskBounds().minX, 0);
}

TEST_F(AvatarTest, FullMaskGivesHalfOpenGridInMetres) {
    Fill(0, 0, kW - 1, kH - 1, 255);
    avatar->UpdateFromMask(View());
    ASSERT_EQ(avatar->GetPlayerPointCount(), 319 * 239);
    const auto& p = avatar->GetPlayerPoints();
    EXPECT_NEAR(p[0].x, -2.0f, 1e-5f);
    EXPECT_NEAR(p[0].y, 3.0f, 1e-5f);
    const SAvatarPoint& last = p[319 * 239 - 1];
    // The row walk adds the float step 318 times: the far column drifts by a few millimetres.
    EXPECT_NEAR(last.x, 1.975f, 2e-3f);
    EXPECT_NEAR(last.y, 0.025f, 2e-3f);
    EXPECT_EQ(last.z, 0.0f);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p.data()) % 16, 0u);
    // Offsets follow the mask's row stride from the box's corner.
    const auto& offsets = avatar->GetPointPixelOffsets();
    EXPECT_EQ(offsets[0], 0);
    EXPECT_EQ(offsets[319], kW);
    EXPECT_EQ(offsets[319 * 239 - 1], 238 * kW + 318);
    EXPECT_TRUE(avatar->GetConfidencePoints().empty());
}

TEST_F(AvatarTest, ArmPixelsCarryConfidenceAndBoxesRankThem) {
    Fill(150, 100, 170, 140, 255);   // body
    Fill(171, 100, 180, 100, 5);     // arm line at full confidence
    Fill(171, 101, 180, 101, 254);   // arm line at the lowest
    Fill(181, 141, 181, 141, 255);   // grows the box by one column and row
    avatar->UpdateFromMask(View());
    std::vector<float> confidences;
    for (const CVector3& c : avatar->GetConfidencePoints()) confidences.push_back(c.z);
    ASSERT_EQ(confidences.size(), 20u);
    // Offsets count from the box's corner (150, 100) with the mask's row stride: row 100 gives the
    // 31 points of columns 150 to 180, and pixel (150, 101) lies one mask row further.
    ASSERT_GT(avatar->GetPointPixelOffsets().size(), 31u);
    EXPECT_EQ(avatar->GetPointPixelOffsets()[30], 30);
    EXPECT_EQ(avatar->GetPointPixelOffsets()[31], kW);
    EXPECT_FLOAT_EQ(confidences.front(), 1.0f);
    EXPECT_FLOAT_EQ(confidences.back(), 0.004f);
    // Pixel (c, r) sits at ((c - 160) / 80, (240 - r) / 80).
    auto at = [](int c, int r) { return std::pair<float, float>((c - 160) / 80.0f, (240 - r) / 80.0f); };
    auto [ax, ay] = at(175, 100);
    auto [bx, by] = at(160, 120);
    const float boxes[] = {ax - 0.001f, ax + 0.001f, ay - 0.001f, ay + 0.001f,   // arm pixel
                           bx - 0.001f, bx + 0.001f, by - 0.001f, by + 0.001f,   // body only
                           -5.0f, -4.0f, 0.0f, 1.0f};                            // nothing
    float results[3] = {};
    avatar->ComputeBoxHitConfidence(boxes, 3, results);
    EXPECT_FLOAT_EQ(results[0], 1.0f);
    EXPECT_EQ(results[1], 0.0f);
    EXPECT_EQ(results[2], -1.0f);

    EXPECT_TRUE(avatar->IsAnyPointInBox(CVector3(bx - 0.01f, by - 0.01f, -1.0f), CVector3(bx + 0.01f, by + 0.01f, 1.0f)));
    // Zero thickness on any axis holds no point; a box not spanning z = 0 neither.
    EXPECT_FALSE(avatar->IsAnyPointInBox(CVector3(bx - 0.01f, by - 0.01f, 0.0f), CVector3(bx + 0.01f, by + 0.01f, 0.0f)));
    EXPECT_FALSE(avatar->IsAnyPointInBox(CVector3(bx - 0.01f, by - 0.01f, 0.5f), CVector3(bx + 0.01f, by + 0.01f, 1.0f)));
}

TEST_F(AvatarTest, HookMaskFeedsTheUpdateAndMissingMaskKeepsPoints) {
    // A tracker with a mask in its first frame only.
    struct FirstFrameMaskTracker : CWebcamTrackerOff {
        const std::vector<uint8_t>* mask = nullptr;
        mutable int calls = 0;
        const uint8_t* GameMask(int32_t& w, int32_t& h) const override {
            ++calls;
            w = kW;
            h = kH;
            return calls == 1 ? mask->data() : nullptr;
        }
    } tracker;
    tracker.mask = &mask;
    SetWebcamTracker(&tracker);
    Fill(10, 10, 20, 20, 255);
    avatar->UpdateFromWebcamMask();
    EXPECT_EQ(avatar->GetPlayerPointCount(), 100);
    avatar->SetMassCenter(CVector3(3.0f, 3.0f, 3.0f));
    avatar->UpdateFromWebcamMask();   // no mask this frame
    EXPECT_EQ(avatar->GetPlayerPointCount(), 100);
    EXPECT_EQ(avatar->GetMassCenter().y, 0.8f);
    EXPECT_EQ(avatar->GetMassCenter().x, 0.0f);
}

TEST_F(AvatarTest, CameraDistanceComesFromTheControllerData) {
    auto* controller = static_cast<CCameraController*>(CCameraController::CreateInstance());
    controller->Initialize();
    avatar->SetCameraController(controller);
    avatar->UpdateFromMask({});
    EXPECT_EQ(controller->GetPositionZ(), -8.5f);
    auto* data = static_cast<CCameraControllerData*>(CCameraControllerData::CreateInstance());
    data->Initialize();
    data->SetMinimumZ(11.0f);
    controller->SetCameraControllerData(data);
    avatar->UpdateFromMask({});
    EXPECT_EQ(controller->GetPositionZ(), -11.0f);
    controller->Uninitialize();
    data->Uninitialize();
}

TEST_F(AvatarTest, ExtractorComesFromTheHookAndGoesWithTheAvatar) {
    // Any reflected object stands in for the extractor.
    struct StandInExtractors : CDepthExtractorsOff {
        int32_t asked = -1;
        CBaseClass* made = nullptr;
        CBaseClass* CreatePlayerMaskExtractor(int32_t index) override {
            asked = index;
            made = CValueHistory::CreateInstance();
            made->Initialize();
            return made;
        }
    } extractors;
    SetDepthExtractors(&extractors);
    const int32_t& asked = extractors.asked;
    CBaseClass* const& made = extractors.made;
    auto* second = static_cast<CGameAvatar*>(CGameAvatar::CreateInstance());
    second->SetPlayerIndex(1);
    ASSERT_EQ(second->Initialize(), kOk);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(second->GetPlayerMaskExtractor(), made);
    ASSERT_NE(second->GetValueHistory(), nullptr);
    EXPECT_FLOAT_EQ(second->GetValueHistory()->GetDurationBetweenSamples(), 1.0f / 60.0f);
    EXPECT_EQ(second->Uninitialize(), kOk);
    EXPECT_EQ(avatar->GetPlayerMaskExtractor(), nullptr);
}

}  // namespace
}  // namespace brisko

#include "GizmoRecorder.h"

namespace brisko {
namespace {

// Every fourth point as a small white box under the avatar's frame, the mass centre as a red one,
// and the colour white again at the end; nothing unless the centroids are on.
TEST_F(AvatarTest, GizmoBoxesEveryFourthPointAndTheMassCentre) {
    test::GizmoRecorder draw;
    Fill(10, 10, 12, 13, 255);   // 2 x 3 points
    avatar->UpdateFromMask(View());
    ASSERT_EQ(avatar->GetPlayerPointCount(), 6);
    avatar->RenderGizmos();
    EXPECT_TRUE(draw.shapes.empty());
    avatar->SetDisplayCentroids(true);
    CMatrix placed;
    placed.SetTranslation(CVector3(1.0f, 0.0f, 2.0f));
    avatar->SetLocalMatrix(placed);
    avatar->RenderGizmos();
    ASSERT_EQ(draw.shapes.size(), 3u);   // points 0 and 4, then the mass centre
    const SAvatarPoint& p4 = avatar->GetPlayerPoints()[4];
    const auto& box = draw.shapes[1];
    EXPECT_FALSE(box.line);
    EXPECT_EQ(box.flags, 0u);   // filled
    EXPECT_FLOAT_EQ(box.b.x - box.a.x, 0.015f);
    EXPECT_EQ(box.colour.g, 1.0f);
    CVector3 centre = box.world.TransformCoord(CVector3(0.0f, 0.0f, 0.0f));
    EXPECT_NEAR(centre.x, p4.x + 1.0f, 1e-5f);
    EXPECT_NEAR(centre.y, p4.y, 1e-5f);
    EXPECT_NEAR(centre.z, 2.0f, 1e-5f);
    const auto& mass = draw.shapes[2];
    EXPECT_FLOAT_EQ(mass.b.x - mass.a.x, 0.05f);
    EXPECT_EQ(mass.colour.g, 0.0f);
    EXPECT_NEAR(mass.world.TransformCoord(CVector3(0.0f, 0.0f, 0.0f)).y, 0.8f, 1e-5f);
    EXPECT_EQ(draw.colour.g, 1.0f);
}

}  // namespace
}  // namespace brisko
