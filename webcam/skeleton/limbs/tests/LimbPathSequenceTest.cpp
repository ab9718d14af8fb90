// The limb chain (shoulders, edges, tubes, maps combiner, palm detector, limb path finder) on
// generated sequences, with the segmentation maps taken from the ground truth.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>

#include "framework/CCalibrationData.h"
#include "framework/kernels/ColorKernels.h"
#include "framework/kernels/SimdLevel.h"
#include "limbs/CLimbPathFinder.h"
#include "limbs/CMapsCombiner.h"
#include "limbs/CShouldersDetector.h"
#include "limbs/CSkeletonPalmDetector.h"
#include "limbs/CSobelNMS.h"
#include "limbs/CTubesDetector.h"
#include "scenegen/SceneGen.h"
#include "tests/LimbTestFrames.h"

using namespace limbtest;

namespace {

// Counts go by arm, not by frame: a frame with both arms in the image adds 2 to armFrames. The two
// error members are sums over the found arms, in pixels of 640 x 480, and become means only in the
// methods.
struct ArmScores {
    int armFrames = 0;
    int found = 0;
    int swaps = 0;
    double elbowError = 0.0;
    double handError = 0.0;
    // A run in which no arm was ever in view gives 0 and so misses the lower bound, with no
    // division by zero.
    double FoundRate() const { return armFrames == 0 ? 0.0 : static_cast<double>(found) / armFrames; }
    // With nothing found the mean is a huge number, so the upper bounds on the errors fail instead
    // of passing on no data.
    double MeanElbow() const { return found == 0 ? 1e9 : elbowError / found; }
    double MeanHand() const { return found == 0 ? 1e9 : handError / found; }
};

// Brings a 640 x 480 truth mask to 320 x 240 by reading the top left pixel of each 2 x 2 block.
// Pixel p = 321 is row 1, column 1 and reads index 2 * 640 + 2 = 1282. Several bits may be joined
// in one call; a pixel is set when it has at least one of them.
std::vector<uint8_t> MaskPlane(const std::vector<uint8_t>& masks, uint8_t bit, uint8_t value)
{
    std::vector<uint8_t> out(kQvgaPixels);
    for (int p = 0; p < kQvgaPixels; ++p) {
        const size_t i = static_cast<size_t>(2 * (p / kQvgaWidth)) * scenegen::kWidth + 2 * (p % kQvgaWidth);
        out[p] = (masks[i] & bit) ? value : 0;
    }
    return out;
}

// The frame record of a rendered frame: planes, segmentation maps from the ground truth and the head.
std::shared_ptr<CFrameData> TruthFrame(const scenegen::Frame& f, uint32_t id)
{
    const scenegen::PersonTruth& person = f.truth.person;
    std::vector<uint8_t> rgbHalf(static_cast<size_t>(kQvgaPixels) * 3);
    std::vector<uint8_t> y(kQvgaPixels), cb(kQvgaPixels), cr(kQvgaPixels);
    std::vector<uint8_t> gray(static_cast<size_t>(scenegen::kWidth) * scenegen::kHeight);
    // The size passed is that of the half image. The Y and Cr planes are made from this half
    // image, while the gray plane comes from the full one.
    HalveImageData(rgbHalf.data(), f.rgb.data(), kQvgaWidth, kQvgaHeight, 3);
    ConvertRGBToYCbCrPlanes(rgbHalf.data(), y.data(), cb.data(), cr.data(), kQvgaWidth, kQvgaHeight);
    ConvertRGBDataToGray(f.rgb.data(), gray.data(), scenegen::kWidth, scenegen::kHeight);
    auto frame = Frame(id);
    frame->m_yQVGA = Plane(y);
    frame->m_crQVGA = Plane(cr);
    frame->m_grayVGA = Plane(gray, scenegen::kWidth, scenegen::kHeight);
    frame->m_shirtMap = Plane(MaskPlane(f.truth.masks, scenegen::kMaskShirt, 255));
    frame->m_fgdMapB = Plane(MaskPlane(f.truth.masks, scenegen::kMaskSilhouette, 255));
    // Skin gets one flat confidence of 200 wherever the truth has skin, so the stages see no weak
    // or doubtful skin here.
    frame->m_skinConfidenceMap = Plane(MaskPlane(f.truth.masks, scenegen::kMaskSkin, 200));
    // The truth skin as it is, with no growth around it: the same pixels as in the confidence map.
    frame->m_dilatedSkinMap = Plane(MaskPlane(f.truth.masks, scenegen::kMaskSkin, 255));
    frame->m_shirtOrSkinMap = Plane(MaskPlane(f.truth.masks, scenegen::kMaskShirt | scenegen::kMaskSkin, 255));
    // Starts with no foreground in this map. The comparison of vector and plain bodies writes its
    // own values over every second pixel.
    frame->m_fgdMapA = Plane(Flat(0));
    auto head = std::make_shared<CHead>(frame->m_frameId, frame->m_timestamp);
    // The head keeps the scale of the truth, 640 x 480. Only the planes above are halved.
    head->m_pos = CPointf(person.head.CentreX(), person.head.CentreY());
    head->m_halfWidth = 0.5f * static_cast<float>(person.head.Width());
    head->m_halfHeight = 0.5f * static_cast<float>(person.head.bottom - person.head.top);
    frame->m_head = head;
    return frame;
}

// The six stages of the chain in their order.
struct Chain {
    CShouldersDetector shoulders;
    CSobelNMS edges;
    CTubesDetector tubes;
    CMapsCombiner combiner;
    CSkeletonPalmDetector palms;
    CLimbPathFinder finder;
    // The array is built anew from the members on each call, so its pointers always belong to this
    // object. Its order is the order of running: each stage finds in the frame what the stages
    // before it have stored.
    std::array<CProcessor*, 6> Stages() { return {&shoulders, &edges, &tubes, &combiner, &palms, &finder}; }
    Chain()
    {
        // A constructor cannot use the ASSERT macros, which return from the function, so a failed
        // Init is reported and the loop goes on.
        for (CProcessor* p : Stages()) {
            EXPECT_EQ(p->Init(), RC_OK);
        }
    }
    void Run(const std::shared_ptr<CFrameData>& frame)
    {
        // The state is read before the finder has seen this frame, so it is the one left by the
        // frames before. It must reach the edge and tube stages through their inputs, and the
        // frame itself, before the first stage runs.
        const int32_t state = finder.CurrDistanceState();
        edges.Input().m_distanceState = state;
        tubes.Input().m_distanceState = state;
        frame->m_currDistanceState = state;
        for (CProcessor* p : Stages()) {
            EXPECT_EQ(p->ProcessFrame(frame), RC_OK);
        }
    }
};

// Runs one chain over the whole sequence, so what the stages keep passes from frame to frame, and
// scores each arm against the truth joints.
ArmScores RunChain(const scenegen::SceneSetup& setup)
{
    const scenegen::SceneGenerator generator(setup);
    // The calibration is one object shared by the whole process. It must be set before the frames
    // run, and the Reset at the end keeps this sleeve mode out of later tests.
    CCalibrationData::GetInstance().SetLongSleeve(setup.person.longSleeves);
    Chain chain;
    ArmScores scores;
    for (int i = 0; i < generator.FrameCount(); ++i) {
        const scenegen::Frame f = generator.Render(i);
        const scenegen::PersonTruth& person = f.truth.person;
        // The chain never sees a frame without a person. Ids come from the loop index, so such a
        // frame leaves a gap in them.
        if (!person.present) {
            continue;
        }
        auto frame = TruthFrame(f, static_cast<uint32_t>(i + 1));
        chain.Run(frame);
        // Image-left arm: the truth shoulder with the smaller x.
        const bool firstLeft = person.joints[4].x < person.joints[8].x;
        // Joints 4, 5 and 7 are shoulder, elbow and hand of one arm, 8, 9 and 11 those of the
        // other. Row 0 is the image-left arm. With joint 4 at x = 250 and joint 8 at x = 390, row
        // 0 is {4, 5, 7}; with the two values exchanged it is {8, 9, 11}.
        const int arms[2][3] = {{firstLeft ? 4 : 8, firstLeft ? 5 : 9, firstLeft ? 7 : 11},
                                {firstLeft ? 8 : 4, firstLeft ? 9 : 5, firstLeft ? 11 : 7}};
        for (int side = 0; side < 2; ++side) {
            const scenegen::JointTruth& elbow = person.joints[arms[side][1]];
            const scenegen::JointTruth& hand = person.joints[arms[side][2]];
            if (!elbow.visible || !hand.visible) {
                continue;
            }
            // Counted before the result is looked at, so that an arm the chain missed lowers the
            // found rate.
            ++scores.armFrames;
            const int count = side == 0 ? frame->m_leftCount : frame->m_rightCount;
            // The limb is read only when its count is positive. A miss adds nothing to the errors,
            // which are means over found arms.
            if (count <= 0) {
                continue;
            }
            ++scores.found;
            const CLimb& limb = side == 0 ? *frame->m_leftLimb : *frame->m_rightLimb;
            // The second end of the upper bone is taken as the elbow and that of the lower bone as
            // the hand. Both are compared with the truth unscaled, so limb points are in 640 x 480
            // pixels.
            const CPoint e = limb.m_upper->m_second;
            const CPoint h = limb.m_lower->m_second;
            scores.elbowError += std::hypot(e.x - elbow.x, e.y - elbow.y);
            scores.handError += std::hypot(h.x - hand.x, h.y - hand.y);
            const scenegen::JointTruth& other = person.joints[arms[1 - side][2]];
            // A swap needs the other truth hand in the image and strictly nearer. A found hand 40
            // pixels from its own truth and 15 from the other counts; equal distances do not.
            if (other.visible && std::hypot(h.x - other.x, h.y - other.y) < std::hypot(h.x - hand.x, h.y - hand.y)) {
                ++scores.swaps;
            }
        }
    }
    CCalibrationData::GetInstance().Reset();
    return scores;
}

struct ChainCase {
    uint32_t seed;
    scenegen::Script script;
    // Sets both the clothes that are drawn and the sleeve mode of the calibration, so the two
    // agree in these cases.
    bool longSleeves;
};

class LimbPathSequenceCases : public testing::TestWithParam<ChainCase> {};

// Per side, over the frames where both the truth elbow and hand are in the image: found rate at
// least 0.8; mean elbow and hand errors at most 30 and 25 pixels of 640 x 480; hands nearer the
// other side's truth hand (left/right swaps) at most a tenth of the found limbs.
TEST_P(LimbPathSequenceCases, LimbsLieNearTheTruth)
{
    const ChainCase& c = GetParam();
    scenegen::SceneSetup setup;
    setup.seed = c.seed;
    setup.background = scenegen::Background::PlainWall;
    setup.person = scenegen::RandomAppearance(c.seed);
    // Must follow the random appearance, which replaces the whole person and would undo the choice
    // of sleeves.
    setup.person.longSleeves = c.longSleeves;
    setup.segments = {{c.script, 8}};
    setup.distance = 2.6f;
    const ArmScores s = RunChain(setup);
    std::printf("found %.3f (%d of %d), elbow %.1f px, hand %.1f px, swaps %d\n", s.FoundRate(), s.found,
                s.armFrames, s.MeanElbow(), s.MeanHand(), s.swaps);
    // Keeps the rates below from resting on a handful of arms.
    EXPECT_GE(s.armFrames, 12);
    EXPECT_GE(s.FoundRate(), 0.8);
    EXPECT_LE(s.MeanElbow(), 30.0);
    EXPECT_LE(s.MeanHand(), 25.0);
    // The tenth is checked in whole numbers: with 15 found limbs one swap passes (10 <= 15) and
    // two fail (20 > 15). Below 10 found limbs no swap is allowed.
    EXPECT_LE(s.swaps * 10, s.found);
}

INSTANTIATE_TEST_SUITE_P(Sequences, LimbPathSequenceCases,
                         testing::Values(ChainCase{11, scenegen::Script::HoldPsi, false},
                                         ChainCase{11, scenegen::Script::HoldPsi, true},
                                         ChainCase{3, scenegen::Script::HoldT, false},
                                         ChainCase{5, scenegen::Script::Wave, true},
                                         ChainCase{7, scenegen::Script::Reach, true},
                                         ChainCase{9, scenegen::Script::Reach, false}));

std::vector<uint8_t> Pixels(const ImagePtr& image)
{
    // A missing image becomes an empty vector, so two missing images compare equal and a missing
    // one differs from one with pixels.
    return image ? std::vector<uint8_t>(image->m_data, image->m_data + image->m_size) : std::vector<uint8_t>();
}

// Flattens the result to 20 numbers: two counts, then a score and two bones of four coordinates
// for each side. Both limbs with both bones must exist, even where a count is 0.
std::vector<int> LimbNumbers(const CFrameData& frame)
{
    std::vector<int> v{frame.m_leftCount, frame.m_rightCount};
    for (const CLimb* limb : {frame.m_leftLimb.get(), frame.m_rightLimb.get()}) {
        v.push_back(limb->m_score);
        for (const CBone* bone : {limb->m_upper.get(), limb->m_lower.get()}) {
            v.insert(v.end(), {bone->m_first.x, bone->m_first.y, bone->m_second.x, bone->m_second.y});
        }
    }
    return v;
}

// The chain with every vector body and with the plain bodies only gives the same maps, evidence
// images and limbs, frame by frame, in both sleeve modes with and without the partition, with
// back-light foreground on part of the image.
TEST(LimbPathSequence, VectorAndPlainBodiesAgreeOnGeneratedFrames)
{
    const struct {
        bool longSleeves;
        int partition;
    } cases[] = {{true, -1}, {false, -1}, {true, 3}, {false, 5}};
    scenegen::SequenceStore store(2);   // the partition cases run the sleeve setups again
    for (const auto& c : cases) {
        scenegen::SceneSetup setup;
        setup.seed = 7;
        setup.background = scenegen::Background::PlainWall;
        setup.person = scenegen::RandomAppearance(7);
        setup.person.longSleeves = c.longSleeves;
        setup.segments = {{scenegen::Script::Reach, 6}};
        // The setup depends only on the sleeves, so the third and fourth cases ask for the
        // sequences of the first and second.
        scenegen::RenderedSequence& sequence = store.Get(setup);
        const CalibrationScope calibration(c.longSleeves, c.partition);
        // Each chain carries its own state from frame to frame, so the two need separate objects.
        // Both are initialised outside the SIMD limit, which covers only the Run call of the plain
        // one.
        Chain vector;
        Chain plain;
        int compared = 0;
        for (int i = 0; i < sequence.FrameCount(); ++i) {
            const scenegen::Frame& f = sequence.At(i);
            if (!f.truth.person.present) {
                continue;
            }
            // The stages store their results in the frame, so each chain needs a record of its
            // own, built from the same image.
            std::shared_ptr<CFrameData> frames[2] = {TruthFrame(f, static_cast<uint32_t>(i + 1)),
                                                     TruthFrame(f, static_cast<uint32_t>(i + 1))};
            const std::vector<uint8_t> light = Noise(static_cast<uint32_t>(i));
            for (const auto& frame : frames) {
                // Only even pixels are written, and the row width is even, so the light falls on
                // every second column. A noise value of 129 stays 129, while 128 becomes 0.
                for (int p = 0; p < kQvgaPixels; p += 2) {
                    frame->m_fgdMapA->m_data[p] = light[p] > 128 ? light[p] : 0;
                }
            }
            vector.Run(frames[0]);
            {
                // The block ends the limit, so the vector chain has its full level again on the
                // next frame.
                const SimdLevelLimit limit(SimdLevel::Sse2);
                plain.Run(frames[1]);
            }
            const std::string where = "case " + std::to_string(c.longSleeves) + "/" + std::to_string(c.partition) +
                                      " frame " + std::to_string(i);
            for (int m = 0; m < kNumCombinedMaps; ++m) {
                // The checks follow the order of the chain: combined maps, palm map, evidence,
                // limbs. The first failure thus names the earliest of these results that differs,
                // and stops the test before the difference spreads to later frames.
                ASSERT_EQ(Pixels(frames[0]->m_combinedMaps[m]), Pixels(frames[1]->m_combinedMaps[m]))
                    << where << " map " << m;
            }
            ASSERT_EQ(Pixels(frames[0]->m_palmMap), Pixels(frames[1]->m_palmMap)) << where;
            // All three arm maps are compared even with short sleeves. The chains have seen the
            // same frames, so a map left from before must be equal too.
            for (int m = 0; m < 3; ++m) {
                for (int k = 0; k < CLimbPathFinder::kOrientations; ++k) {
                    const uint8_t* a = vector.finder.DirMap(m, k);
                    ASSERT_TRUE(std::equal(a, a + limbpath::kSearchPixels, plain.finder.DirMap(m, k)))
                        << where << " evidence " << m << "/" << k;
                }
            }
            ASSERT_EQ(LimbNumbers(*frames[0]), LimbNumbers(*frames[1])) << where;
            ++compared;
        }
        EXPECT_GE(compared, 5);
    }
}

// The tube evidence of one frame owes nothing to the frames before it: a finder that saw the whole
// sequence, with the sleeve mode changing from frame to frame, builds the same orientation images
// as a fresh one given the same frame.
TEST(LimbPathSequence, EvidenceOfEachFrameIsFreeOfEarlierFrames)
{
    scenegen::SceneSetup setup;
    setup.seed = 5;
    setup.background = scenegen::Background::PlainWall;
    setup.person = scenegen::RandomAppearance(5);
    setup.segments = {{scenegen::Script::Wave, 8}};
    const scenegen::SceneGenerator generator(setup);
    Chain chain;
    int compared = 0;
    for (int i = 0; i < generator.FrameCount(); ++i) {
        const scenegen::Frame f = generator.Render(i);
        if (!f.truth.person.present) {
            continue;
        }
        const bool longSleeve = i % 3 != 0;
        // Sleeves are short at i = 0, 3, 6 and the partition is 3 at i = 1, 5, so the settings
        // change while the chain goes on.
        const CalibrationScope calibration(longSleeve, i % 4 == 1 ? 3 : -1);
        auto frame = TruthFrame(f, static_cast<uint32_t>(i + 1));
        chain.Run(frame);
        // The fresh finder gets the frame after the whole chain has run, so the maps of the
        // earlier stages are already there. What is compared are the images the two finders hold,
        // not the limbs in the frame.
        CLimbPathFinder fresh;
        ASSERT_EQ(fresh.Init(), RC_OK);
        ASSERT_EQ(fresh.ProcessFrame(frame), RC_OK);
        for (int k = 0; k < CLimbPathFinder::kOrientations; ++k) {
            // The orientations that read the diagonals have no tube image of their own.
            const uint8_t* a = chain.finder.TubesDirMap(k);
            // Must come before the pixel check: once both are known to be null or both not,
            // testing one pointer is enough.
            ASSERT_EQ(a == nullptr, fresh.TubesDirMap(k) == nullptr) << k;
            ASSERT_TRUE(a == nullptr || std::equal(a, a + limbpath::kSearchPixels, fresh.TubesDirMap(k)))
                << "frame " << i << " " << k;
            // Short sleeves build two arm maps; the third keeps what it had.
            for (int m = 0; m < (longSleeve ? 3 : 2); ++m) {
                const uint8_t* e = chain.finder.DirMap(m, k);
                ASSERT_TRUE(std::equal(e, e + limbpath::kSearchPixels, fresh.DirMap(m, k)))
                    << "frame " << i << " evidence " << m << "/" << k;
            }
        }
        ++compared;
    }
    EXPECT_GE(compared, 6);
}

} // namespace
