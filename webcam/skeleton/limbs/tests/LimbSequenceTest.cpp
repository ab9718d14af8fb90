// The edge, tubes and shoulders stages on generated camera sequences against their ground truth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "framework/kernels/ColorKernels.h"
#include "limbs/CShouldersDetector.h"
#include "limbs/CSobelNMS.h"
#include "limbs/CTubesDetector.h"
#include "scenegen/SceneGen.h"
#include "tests/LimbTestFrames.h"
#include "tests/TubesReference.h"

using namespace limbtest;

namespace {

// Bone points and tube pixels are counted on the 320 x 240 grid, and the shoulder error is a sum
// of distances in the same pixels, two for each scored frame.
struct SequenceScores {
    int bonePoints = 0;
    int coveredPoints = 0;
    int tubePixels = 0;
    int offBodyPixels = 0;
    double shoulderError = 0.0;
    int shoulderSamples = 0;
    double Recall() const { return bonePoints == 0 ? 0.0 : static_cast<double>(coveredPoints) / bonePoints; }
    // A map without tubes gives 0 here and would pass this bound alone. The recall fails on such a
    // map, so the two are to be read together.
    double OffBody() const { return tubePixels == 0 ? 0.0 : static_cast<double>(offBodyPixels) / tubePixels; }
    // No samples give a huge mean, which fails the upper bound.
    double MeanShoulderError() const { return shoulderSamples == 0 ? 1e9 : shoulderError / shoulderSamples; }
};

// Searches a square, not a circle, around the point, after cutting the fractions off. For (100.7,
// 50.2) and radius 2 it reads columns 98 to 102 and rows 48 to 52. Positions outside the image are
// passed over, so points near the border are allowed.
bool NearSet(const uint8_t* map, float x, float y, int radius)
{
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const int px = static_cast<int>(x) + dx;
            const int py = static_cast<int>(y) + dy;
            if (px >= 0 && px < kQvgaWidth && py >= 0 && py < kQvgaHeight && map[py * kQvgaWidth + px] != 0) {
                return true;
            }
        }
    }
    return false;
}

// Body pixels of the 640 x 480 truth within radius (in 320 x 240 pixels) of (x, y).
bool NearBody(const std::vector<uint8_t>& masks, int x, int y, int radius)
{
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            // The step is one pixel of 320 x 240, so every second truth pixel is read. For x = 10
            // and radius 3 the columns run 14, 16, up to 26. The bounds are checked in the 640 x
            // 480 image before the mask is read.
            const int px = 2 * (x + dx);
            const int py = 2 * (y + dy);
            if (px >= 0 && px < scenegen::kWidth && py >= 0 && py < scenegen::kHeight &&
                (masks[static_cast<size_t>(py) * scenegen::kWidth + px] & scenegen::kMaskSilhouette) != 0) {
                return true;
            }
        }
    }
    return false;
}

// Generated frame i as the stages read it: Y and Cr planes, the truth shirt and the truth head.
struct SceneFrames {
    // The buffers are sized once and filled again by each Make call, so one object serves a whole
    // sequence.
    std::vector<uint8_t> rgbHalf = std::vector<uint8_t>(static_cast<size_t>(kQvgaPixels) * 3);
    std::vector<uint8_t> y = std::vector<uint8_t>(kQvgaPixels);
    std::vector<uint8_t> cb = std::vector<uint8_t>(kQvgaPixels);
    std::vector<uint8_t> cr = std::vector<uint8_t>(kQvgaPixels);
    std::vector<uint8_t> shirt = std::vector<uint8_t>(kQvgaPixels);

    std::shared_ptr<CFrameData> Make(const scenegen::Frame& f, int i)
    {
        const scenegen::PersonTruth& person = f.truth.person;
        HalveImageData(rgbHalf.data(), f.rgb.data(), kQvgaWidth, kQvgaHeight, 3);
        ConvertRGBToYCbCrPlanes(rgbHalf.data(), y.data(), cb.data(), cr.data(), kQvgaWidth, kQvgaHeight);
        for (int p = 0; p < kQvgaPixels; ++p) {
            const int px = 2 * (p % kQvgaWidth);
            const int py = 2 * (p / kQvgaWidth);
            // Reads the top left truth pixel of each 2 x 2 block. Pixel p = 645 is column 5, row
            // 2, so px = 10, py = 4 and the index is 4 * 640 + 10 = 2570.
            shirt[p] = (f.truth.masks[static_cast<size_t>(py) * scenegen::kWidth + px] & scenegen::kMaskShirt) ? 255 : 0;
        }
        auto frame = Frame(static_cast<uint32_t>(i + 1));
        frame->m_yQVGA = Plane(y);
        frame->m_crQVGA = Plane(cr);
        frame->m_shirtMap = Plane(shirt);
        auto head = std::make_shared<CHead>(frame->m_frameId, frame->m_timestamp);
        // The head stays in 640 x 480 pixels, although the planes beside it are half that size.
        head->m_pos = CPointf(person.head.CentreX(), person.head.CentreY());
        head->m_halfWidth = 0.5f * static_cast<float>(person.head.Width());
        head->m_halfHeight = 0.5f * static_cast<float>(person.head.bottom - person.head.top);
        frame->m_head = head;
        return frame;
    }
};

// Runs the three stages without a path finder, so the distance state is fixed by the caller for
// the whole sequence. The stages live across the loop and keep what they carry from frame to
// frame.
SequenceScores RunSequence(const scenegen::SceneSetup& setup, int32_t distanceState)
{
    const scenegen::SceneGenerator generator(setup);
    CSobelNMS edges;
    CTubesDetector tubes;
    CShouldersDetector shoulders;
    EXPECT_EQ(edges.Init(), RC_OK);
    EXPECT_EQ(tubes.Init(), RC_OK);
    EXPECT_EQ(shoulders.Init(), RC_OK);
    SequenceScores scores;
    SceneFrames frames;
    for (int i = 0; i < generator.FrameCount(); ++i) {
        const scenegen::Frame f = generator.Render(i);
        const scenegen::PersonTruth& person = f.truth.person;
        if (!person.present) {
            continue;
        }
        auto frame = frames.Make(f, i);
        edges.Input().m_distanceState = distanceState;
        tubes.Input().m_distanceState = distanceState;
        frame->m_currDistanceState = distanceState;   // as the path finder would store it
        // The edge stage must run before the tube stage, which works on the edge maps stored in
        // the frame.
        EXPECT_EQ(shoulders.ProcessFrame(frame), RC_OK);
        EXPECT_EQ(edges.ProcessFrame(frame), RC_OK);
        EXPECT_EQ(tubes.ProcessFrame(frame), RC_OK);

        const uint8_t* mask = frame->m_tubeMaps[0]->m_data;
        // Joint pairs of the upper and lower arm, 4 to 6 on one side and 8 to 10 on the other.
        const int bones[4][2] = {{4, 5}, {5, 6}, {8, 9}, {9, 10}};
        for (const auto& bone : bones) {
            const scenegen::JointTruth& a = person.joints[bone[0]];
            const scenegen::JointTruth& b = person.joints[bone[1]];
            // A bone with an end out of the image is left out whole, so recall is not lowered by
            // points that cannot be seen.
            if (!a.visible || !b.visible) {
                continue;
            }
            // Steps 1 to 9 leave out the joints themselves. The factor 0.5 brings the truth to 320
            // x 240: between x = 200 and x = 300, step 5 gives 0.5 * (200 + 50) = 125.
            for (int s = 1; s < 10; ++s) {
                const float t = static_cast<float>(s) / 10.0f;
                const float x = 0.5f * (a.x + t * (b.x - a.x));
                const float yy = 0.5f * (a.y + t * (b.y - a.y));
                ++scores.bonePoints;
                scores.coveredPoints += NearSet(mask, x, yy, 2) ? 1 : 0;
            }
        }
        for (int p = 0; p < kQvgaPixels; ++p) {
            // Pixel 0 is left out of the share whatever its value.
            if (mask[p] != 0 && p != 0) {
                ++scores.tubePixels;
                scores.offBodyPixels += NearBody(f.truth.masks, p % kQvgaWidth, p / kQvgaWidth, 3) ? 0 : 1;
            }
        }
        // The image-left shoulder is the truth shoulder with the smaller x.
        const scenegen::JointTruth& l = person.joints[4].x < person.joints[8].x ? person.joints[4] : person.joints[8];
        const scenegen::JointTruth& r = person.joints[4].x < person.joints[8].x ? person.joints[8] : person.joints[4];
        scores.shoulderError += std::hypot(frame->m_leftShoulder.x - 0.5f * l.x, frame->m_leftShoulder.y - 0.5f * l.y);
        scores.shoulderError += std::hypot(frame->m_rightShoulder.x - 0.5f * r.x, frame->m_rightShoulder.y - 0.5f * r.y);
        // Both shoulders count in each frame with a person, whether or not the truth marks them
        // visible.
        scores.shoulderSamples += 2;
    }
    return scores;
}

// One seed sets both the scene and the looks of the person, so a case can be repeated exactly from
// its numbers.
scenegen::SceneSetup Scene(uint32_t seed, scenegen::Background background, scenegen::Script script, float distance)
{
    scenegen::SceneSetup setup;
    setup.seed = seed;
    setup.background = background;
    setup.person = scenegen::RandomAppearance(seed);
    setup.segments = {{script, 8}};
    setup.distance = distance;
    return setup;
}

} // namespace

// Recall: share of points along the truth upper and lower arms (nine per bone) with a tube pixel
// within 2 pixels (320 x 240), at least 0.8. Off the body: share of tube pixels more than 3 pixels from the
// truth silhouette; on a plain wall only, since tubes in a textured room are gated by the
// foreground later; at most 0.2. Shoulders: mean distance to the truth shoulders, at most 10 pixels of 320 x 240.
struct SequenceCase {
    uint32_t seed;
    scenegen::Background background;
    scenegen::Script script;
    // Handed to the edge and tube stages and stored in the frame, the same for all frames of the
    // case.
    int32_t distanceState;
};

class LimbSequenceCases : public testing::TestWithParam<SequenceCase> {};

TEST_P(LimbSequenceCases, TubesCoverTheArmsAndShouldersLieNearTheTruth)
{
    const SequenceCase& c = GetParam();
    const SequenceScores s = RunSequence(Scene(c.seed, c.background, c.script, 2.6f), c.distanceState);
    std::printf("recall %.3f, off the body %.3f, shoulder error %.2f\n", s.Recall(), s.OffBody(), s.MeanShoulderError());
    // A frame gives at most 4 * 9 = 36 points, so at least three frames with arms in view are
    // needed to pass.
    EXPECT_GT(s.bonePoints, 100);
    EXPECT_GE(s.Recall(), 0.8);
    if (c.background == scenegen::Background::PlainWall) {
        EXPECT_LE(s.OffBody(), 0.2);
    }
    EXPECT_LE(s.MeanShoulderError(), 10.0);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, LimbSequenceCases,
    testing::Values(SequenceCase{11, scenegen::Background::PlainWall, scenegen::Script::HoldPsi, 1},
                    SequenceCase{11, scenegen::Background::PlainWall, scenegen::Script::Wave, 3},
                    SequenceCase{3, scenegen::Background::PlainWall, scenegen::Script::HoldT, 2},
                    SequenceCase{5, scenegen::Background::PlainWall, scenegen::Script::SwayAuto, 1},
                    SequenceCase{11, scenegen::Background::TexturedRoom, scenegen::Script::HoldPsi, 1},
                    SequenceCase{7, scenegen::Background::ClutteredShelves, scenegen::Script::Wave, 3}));

// The detector's fast paths against the rules written out plainly, on every frame of generated
// sequences, in the tube maps and in every chain map, the detector carrying its maps from frame to
// frame as in a session.
TEST(LimbSequence, TubesMatchThePlainRulesFrameByFrame)
{
    // The four cases take each distance state from 0 to 3 once.
    const SequenceCase cases[] = {{11, scenegen::Background::TexturedRoom, scenegen::Script::Wave, 2},
                                  {7, scenegen::Background::ClutteredShelves, scenegen::Script::SwayAuto, 3},
                                  {11, scenegen::Background::PlainWall, scenegen::Script::HoldPsi, 1},
                                  {3, scenegen::Background::TexturedRoom, scenegen::Script::HoldT, 0}};
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.seed);
        scenegen::SceneSetup setup = Scene(c.seed, c.background, c.script, 2.6f);
        // Replaces the segment set by Scene with a longer one of the same script. It must come
        // before the generator is built from the setup.
        setup.segments = {{c.script, 12}};
        const scenegen::SceneGenerator generator(setup);
        CSobelNMS edges;
        CTubesDetector tubes;
        ASSERT_EQ(edges.Init(), RC_OK);
        ASSERT_EQ(tubes.Init(), RC_OK);
        SceneFrames frames;
        // Kept outside the frame loop like the detector, since the plain rules also have to carry
        // their maps on. Both start anew with each case.
        PlainTubes plain;
        int tubePixels = 0;
        for (int i = 0; i < generator.FrameCount(); ++i) {
            // Frames without a person are not skipped here: the comparison is between two
            // computations, not with the truth. The shoulder stage is not needed for it.
            auto frame = frames.Make(generator.Render(i), i);
            edges.Input().m_distanceState = c.distanceState;
            tubes.Input().m_distanceState = c.distanceState;
            frame->m_currDistanceState = c.distanceState;
            ASSERT_EQ(edges.ProcessFrame(frame), RC_OK);
            ASSERT_EQ(tubes.ProcessFrame(frame), RC_OK);
            const uint8_t* maps[4][2];
            for (int o = 0; o < 4; ++o) {
                for (int s = 0; s < 2; ++s) {
                    // The eight edge maps lie in pairs, so o = 3, s = 1 reads map 7.
                    maps[o][s] = frame->m_edgeMaps[2 * o + s]->m_data;
                }
            }
            // Runs after the detector on the same edge maps, which the edge stage has just stored
            // in this frame.
            plain.Run(maps, tubes, c.distanceState);
            // The result is a text, empty when all is equal, so a failure prints where the first
            // difference lies. Stopping there matters, because later frames build on the carried
            // maps.
            ASSERT_EQ(plain.FirstDifference(*frame, tubes), "") << "frame " << i;
            tubePixels += static_cast<int>(std::count(plain.tubeMaps[0].begin(), plain.tubeMaps[0].end(), 255));
        }
        // Shows that the sequence really produced tubes, so the equality above was not one of
        // empty maps.
        EXPECT_GT(tubePixels, 1000);
    }
}
