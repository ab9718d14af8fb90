// The secondary head remover: its outline steps on drawn outlines, its face list, and a
// generated frame with a second person behind the player.
#include <gtest/gtest.h>

#include <cstring>

#include "framework/CCalibrationData.h"
#include "Vyr3dLogger/LogCapture.h"
#include "framework/CFrameData.h"
#include "head/CFaceDetectCv.h"
#include "head/CSecondaryHeadRemover.h"
#include "infra/CImage.h"
#include "scenegen/SceneGen.h"
#include "segmentation/CInputImagesPreparator.h"

namespace {

constexpr int kW = 320;
constexpr int kH = 240;

ImagePtr Filled(uint8_t value)
{
    auto image = std::make_shared<CImage>(0, 0, kW, kH, 8, true, false);
    std::memset(image->m_data, value, kW * kH);
    return image;
}

// Marks a head of the given width on shoulders: rows from top down, the shoulders 30 rows lower.
void Person(uint8_t* map, int centre, int top, int headWidth, int shoulderWidth)
{
    for (int y = top; y < kH; ++y) {
        const int half = y < top + 30 ? headWidth / 2 : shoulderWidth / 2;
        for (int x = std::max(0, centre - half); x < std::min(kW, centre + half); ++x) {
            map[y * kW + x] = 255;
        }
    }
}

}  // namespace

// Init loads the three carried cascades into a detector of the remover's own; a second Init fails
// in the processor's Init, says so and keeps the first detector.
TEST(SecondaryHeadRemover, InitBuildsOneDetectorWithTheCarriedCascades)
{
    CSecondaryHeadRemover remover;
    EXPECT_EQ(remover.FaceDetector(), nullptr);
    ASSERT_EQ(remover.Init(), RC_OK);
    const CFaceDetectCv* detector = remover.FaceDetector();
    ASSERT_NE(detector, nullptr);
    for (int slot = 0; slot < CFaceDetectCv::kNumSlots; ++slot) {
        EXPECT_NE(detector->Cascade(slot), nullptr) << slot;
    }
    CSecondaryHeadRemover other;
    ASSERT_EQ(other.Init(), RC_OK);
    EXPECT_NE(other.FaceDetector(), detector);

    LogCapture capture;
    EXPECT_EQ(remover.Init(), RC_ALREADY_INITIALIZED);
    EXPECT_TRUE(capture.Contains("CSecondaryHeadRemover::Init: Error calling CProcessor::Init()", LogLevel::Warning));
    EXPECT_EQ(remover.FaceDetector(), detector);
}

TEST(SecondaryHeadRemover, OutlineBumpsBecomeCandidatesWhenHeadShaped)
{
    auto fg = Filled(0);
    Person(fg->m_data, 100, 60, 24, 80);
    Person(fg->m_data, 230, 40, 8, 60);   // too narrow a head
    int32_t outline[kW];
    CSecondaryHeadRemover::CreateOutline(fg->m_data, outline);
    EXPECT_EQ(outline[0], CSecondaryHeadRemover::kNoTop);
    EXPECT_EQ(outline[100], 60);
    const auto candidates = CSecondaryHeadRemover::FindMaxima(outline);
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[0].y, 60);
    EXPECT_EQ(candidates[1].y, 40);
    EXPECT_TRUE(CSecondaryHeadRemover::IsHeadShaped(outline, candidates[0]));
    EXPECT_FALSE(CSecondaryHeadRemover::IsHeadShaped(outline, candidates[1]));
    // An empty foreground has no candidate.
    CSecondaryHeadRemover::CreateOutline(Filled(0)->m_data, outline);
    EXPECT_TRUE(CSecondaryHeadRemover::FindMaxima(outline).empty());
}

TEST(SecondaryHeadRemover, FacesAreRenewedAgedAndTheOldestMakesRoom)
{
    CSecondaryHeadRemover remover;
    remover.TrackFace({10, 30, 5, 25, 0});
    remover.AgeTrackedFaces();
    remover.TrackFace({20, 45, 6, 26, 0});   // within 30 columns on both sides: renewed
    EXPECT_EQ(remover.TrackedCount(), 1);
    EXPECT_EQ(remover.Tracked(0).left, 20);
    EXPECT_EQ(remover.Tracked(0).age, 0);
    for (int i = 1; i < 10; ++i) {
        remover.AgeTrackedFaces();
        remover.TrackFace({40 * i + 40, 40 * i + 60, 0, 20, 0});
    }
    EXPECT_EQ(remover.TrackedCount(), 10);
    remover.TrackFace({900, 920, 0, 20, 0});   // the first entry is the oldest
    EXPECT_EQ(remover.TrackedCount(), 10);
    EXPECT_EQ(remover.Tracked(0).left, 900);
    for (int i = 0; i < 19; ++i) {
        remover.AgeTrackedFaces();
    }
    EXPECT_EQ(remover.TrackedCount(), 2);   // the two youngest are 19 frames old
    EXPECT_EQ(remover.Tracked(0).left, 900);
    remover.AgeTrackedFaces();
    EXPECT_EQ(remover.TrackedCount(), 0);
}

TEST(SecondaryHeadRemover, ClearsTheOtherFaceNeverThePlayersAndForgetsItAfter20Frames)
{
    // The generator's own second person stands far behind, with a face below the detector's
    // search sizes; the second person here is a second generated player walking in beside
    // the first, drawn into the first one's frame through its mask.
    scenegen::SceneSetup setup;
    setup.segments = {{scenegen::Script::SwayAuto, 1}};
    setup.jpegQuality = 0;
    setup.noiseSigma = 1.0f;
    setup.distance = 2.0f;   // faces about 22 pixels wide at 320 x 240
    scenegen::Frame frame = scenegen::SceneGenerator(setup).Render(0);
    scenegen::SceneSetup second = setup;
    second.seed = 7;
    second.person = scenegen::RandomAppearance(7);
    second.segments = {{scenegen::Script::Enter, 90}};
    const scenegen::SceneGenerator beside(second);
    const scenegen::Box own = frame.truth.person.face;
    scenegen::Frame other;
    int chosen = -1;
    for (int t = 0; t < beside.FrameCount() && chosen < 0; t += 3) {
        other = beside.Render(t);
        const scenegen::Box& face = other.truth.person.face;
        if (other.truth.person.present && face.left > 40 && face.right < 600 &&
            std::abs(face.CentreX() - own.CentreX()) < 200) {
            chosen = t;
        }
    }
    ASSERT_GE(chosen, 0) << "the second player never comes near " << other.truth.person.face.CentreX() << " " << own.CentreX();
    for (size_t p = 0; p < frame.truth.masks.size(); ++p) {
        if (other.truth.masks[p] & scenegen::kMaskSilhouette) {
            std::memcpy(&frame.rgb[p * 3], &other.rgb[p * 3], 3);
            frame.truth.masks[p] |= 8;   // the second person's silhouette
        }
    }
    const scenegen::Box otherFace = other.truth.person.face;

    CInputImagesPreparator preparator;
    ASSERT_EQ(preparator.Init(), RC_OK);
    CSecondaryHeadRemover remover;
    ASSERT_EQ(remover.Init(), RC_OK);
    EXPECT_EQ(remover.Init(), RC_ALREADY_INITIALIZED);
    EXPECT_EQ(remover.Description(), "SecondaryHeadRemover");
    CCalibrationData::GetInstance().SetLongSleeve(true);
    for (int t = 0; t < 21; ++t) {
        auto data = std::make_shared<CFrameData>(t + 1, t * 33);
        auto image = std::make_shared<CImage>(t + 1, t * 33, 640, 480, 24, true, false);
        std::memcpy(image->m_data, frame.rgb.data(), frame.rgb.size());
        data->SetOrigRGBImage(image);
        data->SetCurrentState(STEADY);
        ASSERT_EQ(preparator.ProcessFrame(data), RC_OK);
        // The player's silhouette with the other person's head and shoulders; only on the first frame.
        auto fg = Filled(0);
        if (t == 0) {
            for (int p = 0; p < kW * kH; ++p) {
                fg->m_data[p] = (frame.truth.masks[(p / kW) * 2 * 640 + (p % kW) * 2] & (scenegen::kMaskSilhouette | 8)) ? 255 : 0;
            }
        }
        data->m_fgdMapB = fg;
        data->m_shirtOrSkinMap = Filled(255);
        data->m_skinConfidenceMap = Filled(200);
        data->m_skinMap = Filled(255);
        auto head = std::make_shared<CHead>();
        head->m_pos = CPointf(own.CentreX(), own.CentreY());
        head->m_halfWidth = own.Width() * 0.5f;
        head->m_halfHeight = (own.bottom - own.top) * 0.5f;
        data->m_head = head;
        const ImagePtr shirt = data->m_shirtOrSkinMap;
        const ImagePtr skin = data->m_skinConfidenceMap;
        ASSERT_EQ(remover.ProcessFrame(data), RC_OK);
        if (t == 0) {
            ASSERT_EQ(remover.TrackedCount(), 1);
            const auto& found = remover.Tracked(0);
            EXPECT_NEAR((found.left + found.right) / 2.0, otherFace.CentreX() / 2, 6.0);
            EXPECT_EQ(shirt->m_data[(otherFace.top + otherFace.bottom) / 4 * kW + static_cast<int>(otherFace.CentreX() / 2)], 0);
            EXPECT_EQ(skin->m_data[(otherFace.top + otherFace.bottom) / 4 * kW + static_cast<int>(otherFace.CentreX() / 2)], 0);
            EXPECT_EQ(data->m_shirtOrSkinMap, shirt);
            EXPECT_EQ(remover.Output().m_facesNum, 1);
        }
        // The player's face is never cleared.
        for (int y = own.top / 2; y < own.bottom / 2; ++y) {
            for (int x = own.left / 2; x < own.right / 2; ++x) {
                ASSERT_EQ(shirt->m_data[y * kW + x], 255);
                ASSERT_EQ(skin->m_data[y * kW + x], 200);
            }
        }
        // Seen on the first frame only: 20 frames later the entry is gone.
        EXPECT_EQ(remover.TrackedCount(), t < 20 ? 1 : 0) << t;
    }
}

TEST(SecondaryHeadRemover, ShortSleevesClearTheBandsBeyondTheOtherFaceWhereThereIsNoSkin)
{
    CSecondaryHeadRemover remover;
    ASSERT_EQ(remover.Init(), RC_OK);
    remover.TrackFace({20, 50, 30, 60, 0});   // left of a player at column 160
    CCalibrationData::GetInstance().SetLongSleeve(false);
    auto data = std::make_shared<CFrameData>(1, 0);
    data->m_fgdMapB = Filled(0);
    data->m_yQVGA = Filled(90);
    data->m_shirtOrSkinMap = Filled(255);
    data->m_skinConfidenceMap = Filled(200);
    auto skinMask = Filled(0);
    skinMask->m_data[100 * kW + 10] = 255;   // skin inside band A is kept
    data->m_skinMap = skinMask;
    auto head = std::make_shared<CHead>();
    head->m_pos = CPointf(320.0f, 100.0f);
    data->m_head = head;
    const ImagePtr shirt = data->m_shirtOrSkinMap;
    ASSERT_EQ(remover.ProcessFrame(data), RC_OK);
    CCalibrationData::GetInstance().SetLongSleeve(true);
    // Band A: columns 0..49 (min(160 - 65, 50)), every row; band B: 50..79 from row 150.
    EXPECT_EQ(shirt->m_data[0], 0);
    EXPECT_EQ(shirt->m_data[239 * kW + 49], 0);
    EXPECT_EQ(shirt->m_data[100 * kW + 10], 255);
    EXPECT_EQ(shirt->m_data[100 * kW + 50], 255);
    EXPECT_EQ(shirt->m_data[150 * kW + 79], 0);
    EXPECT_EQ(shirt->m_data[149 * kW + 79], 255);
    EXPECT_EQ(shirt->m_data[150 * kW + 80], 255);
    // The skin-likelihood map keeps only skin.
    EXPECT_EQ(data->m_skinConfidenceMap->m_data[100 * kW + 10], 200);
    EXPECT_EQ(data->m_skinConfidenceMap->m_data[100 * kW + 200], 0);
}
