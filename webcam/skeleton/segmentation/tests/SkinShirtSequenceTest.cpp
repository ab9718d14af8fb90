// Skin and shirt detection on generated sequences, driven as the calibration state drives it:
// learning frames, then on the calibrating frame the skin preparator's model and run and the
// three listeners, then steady frames. The foreground is the generator's silhouette (the
// extractor is tested on its own); the planes come from the input preparator, the head from
// the true face and the head rectangle from the primary head remover.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/CCalibrationData.h"
#include "framework/CFrameData.h"
#include "head/CPrimaryHeadRemover.h"
#include "scenegen/SceneGen.h"
#include "segmentation/CInputImagesPreparator.h"
#include "segmentation/CShirtDetector.h"
#include "segmentation/CSkinDetector.h"
#include "segmentation/CSkinPreparator.h"
#include "tests/ConfigDir.h"

// Named, so that the scene generator's names stay out of the sources built with this one.
namespace skin_shirt_sequence {
namespace {

using scenegen::Frame;
using scenegen::FrameTruth;
using scenegen::JointTruth;
using scenegen::kHeight;
using scenegen::kMaskShirt;
using scenegen::kMaskSilhouette;
using scenegen::kMaskSkin;
using scenegen::kWidth;
using scenegen::Lighting;
using scenegen::PersonTruth;
using scenegen::RandomAppearance;
using scenegen::Rgb;
using scenegen::SceneGenerator;
using scenegen::SceneSetup;
using scenegen::Script;
using scenegen::SleeveStyle;

constexpr int kW = 320;
constexpr int kH = 240;
constexpr int kCalibFrames = 20;
constexpr int kSteadyFrames = 45;

struct Overlap {
    double inter = 0, uni = 0, truth = 0;
    void Add(bool estimated, bool actual)
    {
        inter += estimated && actual ? 1 : 0;
        uni += estimated || actual ? 1 : 0;
        truth += actual ? 1 : 0;
    }
    double IoU() const { return uni == 0 ? 0.0 : inter / uni; }
    double Recall() const { return truth == 0 ? 0.0 : inter / truth; }
};

struct Result {
    Overlap skin, shirt, either;
    double angleError = 0.0;
    int angleFrames = 0;
    int signAgreements = 0;
    int signFrames = 0;
};

// Bits of the truth mask at the 320 x 240 pixel (x, y).
uint8_t TruthBits(const FrameTruth& truth, int x, int y)
{
    return truth.masks[static_cast<size_t>(2 * y) * kWidth + 2 * x];
}

std::shared_ptr<CHead> HeadFromTruth(const PersonTruth& person)
{
    auto head = std::make_shared<CHead>();
    head->m_pos = CPointf(person.face.CentreX(), person.face.CentreY());
    head->m_halfWidth = 0.5f * static_cast<float>(person.face.Width());
    head->m_halfHeight = 0.5f * static_cast<float>(person.face.bottom - person.face.top);
    return head;
}

CPoint JointPoint(const PersonTruth& person, int joint)
{
    return CPoint(static_cast<int>(person.joints[joint].x), static_cast<int>(person.joints[joint].y));
}

// The calibration skeleton at 640 x 480; the first arm is the one on the image's left.
std::shared_ptr<CSkeleton> SkeletonFromTruth(const PersonTruth& person)
{
    auto skeleton = std::make_shared<CSkeleton>();
    skeleton->m_head = HeadFromTruth(person);
    auto arm = [&](int shoulder) {
        auto limb = std::make_shared<CLimb>(1u, 1u);
        limb->m_upper->m_first = JointPoint(person, shoulder);
        limb->m_upper->m_second = JointPoint(person, shoulder + 1);
        limb->m_lower->m_first = JointPoint(person, shoulder + 1);
        limb->m_lower->m_second = JointPoint(person, shoulder + 3);
        return limb;
    };
    const bool leftFirst = person.joints[4].x < person.joints[8].x;
    skeleton->m_leftArm = arm(leftFirst ? 4 : 8);
    skeleton->m_rightArm = arm(leftFirst ? 8 : 4);
    skeleton->m_spine = JointPoint(person, 1);
    skeleton->m_hipCenter = JointPoint(person, 0);
    return skeleton;
}

ImagePtr RgbImage(const std::vector<uint8_t>& rgb, uint32_t frameId)
{
    auto image = std::make_shared<CImage>(frameId, frameId * 33, kWidth, kHeight, 24, true, true);
    std::memcpy(image->m_data, rgb.data(), rgb.size());
    return image;
}

Result RunSequence(const SceneSetup& setup)
{
    Result result;
    CCalibrationData::GetInstance().Reset();
    CInputImagesPreparator input;
    CSkinPreparator preparator;
    CSkinDetector skin;
    CPrimaryHeadRemover headRemover;
    CShirtDetector shirt;
    EXPECT_EQ(input.Init(), RC_OK);
    EXPECT_EQ(preparator.Init(), RC_OK);
    EXPECT_EQ(skin.Init(), RC_OK);
    EXPECT_EQ(headRemover.Init(), RC_OK);
    EXPECT_EQ(shirt.Init(), RC_OK);
    const SceneGenerator generator(setup);
    std::vector<int32_t> indexes(kW * kH);
    for (int i = 0; i < generator.FrameCount(); ++i) {
        const Frame rendered = generator.Render(i);
        const PersonTruth& person = rendered.truth.person;
        auto frame = std::make_shared<CFrameData>(i + 1, rendered.truth.timeMs);
        const bool calibrating = i < kCalibFrames;
        frame->SetCurrentState(calibrating ? CALIB : STEADY);
        frame->SetOrigRGBImage(RgbImage(rendered.rgb, static_cast<uint32_t>(i + 1)));
        EXPECT_EQ(input.ProcessFrame(frame), RC_OK);

        frame->m_fgdMapA = NewRecordImage(kW, kH, 8);
        frame->m_fgdMapB = NewRecordImage(kW, kH, 8);
        frame->m_fgdMapC = frame->m_fgdMapB;
        int count = 0;
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                if ((TruthBits(rendered.truth, x, y) & kMaskSilhouette) != 0) {
                    frame->m_fgdMapB->m_data[y * kW + x] = 255;
                    frame->m_fgdMapA->m_data[y * kW + x] = 255;
                    indexes[static_cast<size_t>(count++)] = y * kW + x;
                }
            }
        }
        frame->m_foregroundIndexes = indexes.data();
        frame->m_foregroundIndexesNum = count;
        frame->m_head = HeadFromTruth(person);

        EXPECT_EQ(skin.ProcessFrame(frame), RC_OK);
        EXPECT_EQ(headRemover.ProcessFrame(frame), RC_OK);
        EXPECT_EQ(shirt.ProcessFrame(frame), RC_OK);

        if (i == kCalibFrames - 1) {
            // The calibrating frame: the sleeve decision, the skin model and run, the listeners.
            frame->SetCalibrating();
            CCalibrationData::GetInstance().SetLongSleeve(setup.person.longSleeves);
            frame->m_skeleton = SkeletonFromTruth(person);
            preparator.InitSkinMap(frame->m_skeleton, frame);
            preparator.ProcessFrame(frame);
            EXPECT_EQ(preparator.OnSuccessfulCalibration(frame), RC_OK);
            EXPECT_EQ(skin.OnSuccessfulCalibration(frame), RC_OK);
            EXPECT_EQ(shirt.OnSuccessfulCalibration(frame), RC_OK);
        }
        if (calibrating) {
            continue;
        }
        // Steady frames: the maps against the truth below the head rectangle.
        const int below = frame->m_headRect.bottom;
        for (int y = below; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                const int p = y * kW + x;
                const uint8_t bits = TruthBits(rendered.truth, x, y);
                const bool inSilhouette = frame->m_fgdMapB->m_data[p] != 0;
                result.skin.Add(frame->m_skinMap->m_data[p] != 0, (bits & kMaskSkin) != 0);
                result.shirt.Add(frame->m_shirtMap->m_data[p] != 0 && inSilhouette, (bits & kMaskShirt) != 0);
                result.either.Add(frame->m_shirtOrSkinMap->m_data[p] != 0, (bits & (kMaskSkin | kMaskShirt)) != 0);
            }
        }
        // The lean in the image: the direction from the head down to the spine.
        const JointTruth& head = person.joints[3];
        const JointTruth& spine = person.joints[1];
        const double lean = std::atan((spine.x - head.x) / (spine.y - head.y));
        result.angleError += std::abs(frame->m_shirtAngle - lean);
        ++result.angleFrames;
        if (std::abs(lean) > 0.03) {
            ++result.signFrames;
            result.signAgreements += (frame->m_shirtAngle > 0) == (lean > 0) ? 1 : 0;
        }
    }
    CCalibrationData::GetInstance().Reset();
    return result;
}

struct LookCase {
    int skinTone;
    bool longSleeves;
    SleeveStyle style;
    Lighting lighting;
    Rgb shirt;
};

class SkinShirtSequence : public ::testing::TestWithParam<LookCase> {};

// Thresholds over the steady frames, below the head: skin IoU at least 0.5 and recall at least
// 0.6; shirt IoU at least 0.6 and recall at least 0.7; shirt-or-skin recall at least 0.75 (exposure drift loses a quarter of the short-sleeved
// yellow shirt's model);
// shirt angle within 0.06 rad of the lean on average and of the same sign on at least 80% of
// the frames that lean more than 0.03 rad.
TEST_P(SkinShirtSequence, MapsAndAngleAgainstTheTruth)
{
    ConfigDir config;
    const LookCase& c = GetParam();
    SceneSetup setup;
    setup.seed = 40 + static_cast<uint32_t>(c.skinTone) * 3 + (c.longSleeves ? 1 : 0);
    setup.person = RandomAppearance(setup.seed);
    setup.person.skinTone = c.skinTone;
    setup.person.longSleeves = c.longSleeves;
    setup.person.sleeves = c.style;
    setup.person.shirt = c.shirt;
    setup.lighting = c.lighting;
    setup.segments = {{Script::HoldPsi, kCalibFrames}, {Script::SwayAuto, kSteadyFrames}};
    const Result r = RunSequence(setup);
    const double angleError = r.angleError / std::max(1, r.angleFrames);
    std::printf("skin IoU %.2f recall %.2f, shirt IoU %.2f recall %.2f, either recall %.2f, angle error %.3f, "
                "sign %d/%d\n",
                r.skin.IoU(), r.skin.Recall(), r.shirt.IoU(), r.shirt.Recall(), r.either.Recall(), angleError,
                r.signAgreements, r.signFrames);
    EXPECT_GE(r.skin.IoU(), 0.5);
    EXPECT_GE(r.skin.Recall(), 0.6);
    EXPECT_GE(r.shirt.IoU(), 0.6);
    EXPECT_GE(r.shirt.Recall(), 0.7);
    EXPECT_GE(r.either.Recall(), 0.75);
    EXPECT_LE(angleError, 0.06);
    EXPECT_GE(r.signAgreements, r.signFrames * 8 / 10);
}

INSTANTIATE_TEST_SUITE_P(
    TonesSleevesShirtsLighting, SkinShirtSequence,
    ::testing::Values(LookCase{0, false, SleeveStyle::Plain, Lighting::Even, {40, 90, 170}},
                      LookCase{2, true, SleeveStyle::Striped, Lighting::Dim, {30, 130, 150}},
                      LookCase{4, false, SleeveStyle::Grey, Lighting::Uneven, {40, 90, 170}},
                      LookCase{1, true, SleeveStyle::Textured, Lighting::Backlit, {40, 140, 60}},
                      LookCase{3, false, SleeveStyle::Plain, Lighting::ExposureDrift, {200, 180, 40}},
                      LookCase{2, true, SleeveStyle::Grey, Lighting::Banding50Hz, {40, 90, 170}},
                      LookCase{1, false, SleeveStyle::Striped, Lighting::Banding60Hz, {110, 50, 150}}));

} // namespace
} // namespace skin_shirt_sequence
