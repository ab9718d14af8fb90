// The skin preparator's colour model at calibration: shirt colours from the torso histogram,
// the luminance peak per shirt colour, and the graded skin map of the calibrating frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/CFrameData.h"
#include "segmentation/CSkinPreparator.h"
#include "segmentation/SkinModelKernels.h"
#include "tests/ConfigDir.h"

namespace {

constexpr int kPreparatorW = 320;
constexpr int kPreparatorH = 240;
constexpr int kPreparatorN = 256;

// ---- seed peaks

struct SeedScene {
    int rows = 20, cols = 20;
    std::vector<uint8_t> c = std::vector<uint8_t>(400, 0);
    std::vector<uint8_t> a = std::vector<uint8_t>(400, 0);
    std::vector<uint8_t> b = std::vector<uint8_t>(400, 0);
    std::vector<uint8_t> mask = std::vector<uint8_t>(400, 0);
    std::vector<uint16_t> p = std::vector<uint16_t>(kPreparatorN * kPreparatorN, 0);
    std::vector<uint16_t> q = std::vector<uint16_t>(kPreparatorN * kPreparatorN, 0);
    void Pixel(int r, int col, int av, int bv, int cv, bool eligible = true)
    {
        const int i = r * cols + col;
        a[i] = static_cast<uint8_t>(av);
        b[i] = static_cast<uint8_t>(bv);
        c[i] = static_cast<uint8_t>(cv);
        mask[i] = eligible ? 255 : 0;
        p[av * kPreparatorN + bv] = 2;
        q[av * kPreparatorN + bv] = 1;
    }
    void Run(const std::vector<std::vector<int32_t>>& seeds, std::vector<int32_t>& peaks, std::vector<int32_t>& counts,
             int rowMin = -1, int colMin = -1, int rowMax = 20, int colMax = 20)
    {
        std::vector<const int32_t*> ptrs;
        for (const auto& s : seeds) {
            ptrs.push_back(s.data());
        }
        peaks.assign(seeds.size(), -7);
        counts.assign(seeds.size(), -7);
        FindShirtLuminances(ptrs.data(), peaks.data(), static_cast<int32_t>(seeds.size()), c.data(), a.data(),
                            b.data(), rows, cols, p.data(), q.data(), rowMin, colMin, rowMax, colMax, mask.data(),
                            counts.data());
    }
};

TEST(SeedPeaks, OneSeedCountsEligiblePixelsAndPeaksAtTheFirstBoxMaximum)
{
    SeedScene s;
    for (int i = 0; i < 5; ++i) {
        s.Pixel(2, i, 100, 100, 3);   // all C values 3: box sums peak first at 10
    }
    s.Pixel(3, 0, 100, 100, 3, false);   // mask not 255
    s.Pixel(4, 0, 90, 90, 3);
    s.q[90 * kPreparatorN + 90] = 2;               // P not above Q
    std::vector<int32_t> peaks, counts;
    s.Run({{100, 100}}, peaks, counts);
    EXPECT_EQ(counts[0], 5);
    EXPECT_EQ(peaks[0], 10);
    // Values 60 (three) and 100 (two): the box around 60 wins, first at 50.
    s.c[2 * 20 + 3] = 100;
    s.c[2 * 20 + 4] = 100;
    s.c[2 * 20 + 0] = 60;
    s.c[2 * 20 + 1] = 60;
    s.c[2 * 20 + 2] = 60;
    s.Run({{100, 100}}, peaks, counts);
    EXPECT_EQ(peaks[0], 50);
}

TEST(SeedPeaks, WindowBoundsAreExclusiveAndEmptySeedsGiveZero)
{
    SeedScene s;
    s.Pixel(5, 5, 100, 100, 120);
    s.Pixel(5, 9, 100, 100, 120);
    s.Pixel(9, 7, 100, 100, 120);
    s.Pixel(7, 7, 100, 100, 120);
    std::vector<int32_t> peaks, counts;
    s.Run({{100, 100}, {10, 10}}, peaks, counts, 5, 5, 9, 9);
    EXPECT_EQ(counts[0], 1);   // only (7, 7)
    EXPECT_EQ(peaks[0], 110);
    EXPECT_EQ(counts[1], 0);
    EXPECT_EQ(peaks[1], 0);
    s.Run({}, peaks, counts);   // no seed: nothing written
    EXPECT_TRUE(peaks.empty());
}

TEST(SeedPeaks, TruncatedRunningMinimumKeepsTheEarlierSeed)
{
    SeedScene s;
    s.Pixel(1, 1, 50, 50, 100);
    std::vector<int32_t> peaks, counts;
    // Squared distances 32 (5.66, kept as 5) and 29 (5.39): the first seed keeps the pixel.
    s.Run({{46, 46}, {55, 52}}, peaks, counts);
    EXPECT_EQ(counts[0], 1);
    EXPECT_EQ(counts[1], 0);
    // 37 (6.08, kept as 6) and 29: the second seed takes it.
    s.Run({{44, 49}, {55, 52}}, peaks, counts);
    EXPECT_EQ(counts[0], 0);
    EXPECT_EQ(counts[1], 1);
    EXPECT_EQ(peaks[1], 90);
}

// ---- shirt colours

TEST(ShirtColors, NoneAbove980AndFiveOfSixKeptStrongestFirst)
{
    std::vector<uint16_t> hist(kPreparatorN * kPreparatorN, 0);
    std::vector<int32_t> work(kPreparatorN * kPreparatorN), stack(kPreparatorN * kPreparatorN);
    int32_t colors[5][2];
    hist[100 * kPreparatorN + 100] = 980;   // its 15 x 15 plateau is 980: not above
    EXPECT_EQ(FindShirtColors(hist.data(), work.data(), stack.data(), colors, 5), 0);

    const int centres[6][2] = {{20, 20}, {20, 60}, {60, 20}, {60, 60}, {100, 20}, {100, 60}};
    std::fill(hist.begin(), hist.end(), 0);
    for (int i = 0; i < 6; ++i) {
        hist[centres[i][0] * kPreparatorN + centres[i][1]] = static_cast<uint16_t>(1000 + i * 10);
    }
    ASSERT_EQ(FindShirtColors(hist.data(), work.data(), stack.data(), colors, 5), 5);
    for (int k = 0; k < 5; ++k) {   // the plateau means are the raw cells
        EXPECT_EQ(colors[k][0], centres[5 - k][0]);
        EXPECT_EQ(colors[k][1], centres[5 - k][1]);
    }
}

TEST(ShirtColors, PlateauWithAnEqualUnmarkedNeighbourIsDropped)
{
    // A's plateau (1000) touches C's square in one cell of 1010; the plateau cells next to that
    // cell are not maxima, so the rest of the plateau has equal unmarked neighbours.
    std::vector<uint16_t> hist(kPreparatorN * kPreparatorN, 0);
    std::vector<int32_t> work(kPreparatorN * kPreparatorN), stack(kPreparatorN * kPreparatorN);
    int32_t colors[5][2];
    hist[100 * kPreparatorN + 100] = 1000;
    hist[114 * kPreparatorN + 86] = 10;
    ASSERT_EQ(FindShirtColors(hist.data(), work.data(), stack.data(), colors, 5), 1);
    EXPECT_EQ(colors[0][0], 107);
    EXPECT_EQ(colors[0][1], 93);
}

TEST(ShirtColors, BoxSumZeroesTheBorder)
{
    std::vector<int32_t> t(kPreparatorN * kPreparatorN, 1);
    BoxSum2D(t.data(), 2);
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(t[2 * kPreparatorN + 1], 0);
    EXPECT_EQ(t[2 * kPreparatorN + 2], 25);
    EXPECT_EQ(t[253 * kPreparatorN + 253], 25);
    EXPECT_EQ(t[253 * kPreparatorN + 254], 0);
}

// ---- the preparator on a calibrating frame

class SkinPreparatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = std::make_shared<CFrameData>(5, 500);
        frame->m_yQVGA = NewRecordImage(kPreparatorW, kPreparatorH, 8);
        frame->m_cbQVGA = NewRecordImage(kPreparatorW, kPreparatorH, 8);
        frame->m_crQVGA = NewRecordImage(kPreparatorW, kPreparatorH, 8);
        frame->m_fgdMapB = NewRecordImage(kPreparatorW, kPreparatorH, 8);
        frame->SetCurrentState(CALIB);
        Fill(0, 0, kPreparatorW, kPreparatorH, 0, 128, 128, false);
    }

    void Fill(int x0, int y0, int x1, int y1, int y, int cb, int cr, bool fg)
    {
        for (int r = y0; r < y1; ++r) {
            for (int c = x0; c < x1; ++c) {
                const int p = r * kPreparatorW + c;
                frame->m_yQVGA->m_data[p] = static_cast<uint8_t>(y);
                frame->m_cbQVGA->m_data[p] = static_cast<uint8_t>(cb);
                frame->m_crQVGA->m_data[p] = static_cast<uint8_t>(cr);
                frame->m_fgdMapB->m_data[p] = fg ? 255 : 0;
            }
        }
    }

    // Head at (320, 100) with half height 40: face region columns 150..169, rows 40..69.
    // Shoulders (240, 160) and (400, 160): torso columns 125..194 from row 95.
    std::shared_ptr<CSkeleton> Skeleton(int leftShoulderX = 240, int rightShoulderX = 400)
    {
        auto skeleton = std::make_shared<CSkeleton>();
        skeleton->m_head = std::make_shared<CHead>();
        skeleton->m_head->m_pos = CPointf(320, 100);
        skeleton->m_head->m_halfWidth = 30;
        skeleton->m_head->m_halfHeight = 40;
        skeleton->m_leftArm = std::make_shared<CLimb>(1u, 1u);
        skeleton->m_rightArm = std::make_shared<CLimb>(1u, 1u);
        skeleton->m_leftArm->m_upper->m_first = CPoint(leftShoulderX, 160);
        skeleton->m_leftArm->m_upper->m_second = CPoint(200, 260);
        skeleton->m_leftArm->m_lower->m_first = CPoint(200, 260);
        skeleton->m_leftArm->m_lower->m_second = CPoint(180, 361);
        skeleton->m_rightArm->m_upper->m_first = CPoint(rightShoulderX, 160);
        skeleton->m_spine = CPoint(320, 250);
        skeleton->m_hipCenter = CPoint(-3, 331);
        return skeleton;
    }

    // InitSkinMap, then the run on the marked frame.
    void Calibrate(const std::shared_ptr<CSkeleton>& skeleton)
    {
        frame->SetCalibrating();
        frame->m_skeleton = skeleton;
        preparator.InitSkinMap(skeleton, frame);
        ASSERT_EQ(preparator.ProcessFrame(frame), RC_OK);
    }

    const uint8_t* Graded() const { return frame->m_skinConfidenceMap->m_data; }

    ConfigDir config;
    CSkinPreparator preparator;
    std::shared_ptr<CFrameData> frame;
};

TEST_F(SkinPreparatorTest, ModelFromFaceAndTorsoAndHalvedSkeleton)
{
    Fill(150, 40, 170, 70, 150, 115, 155, true);   // face
    Fill(125, 95, 195, 240, 90, 90, 180, true);    // shirt
    auto skeleton = Skeleton();
    Calibrate(skeleton);
    const SkinColorModel& m = preparator.Model();
    // One colour: the first cell of the radius-10 plateau, the first box of the luminance.
    EXPECT_EQ(m.skinCb, 105);
    EXPECT_EQ(m.skinCr, 145);
    EXPECT_EQ(m.skinY, 140);
    EXPECT_EQ(m.facePixels, 600);
    ASSERT_EQ(m.numShirtColors, 1);
    EXPECT_EQ(m.shirtColors[0][0], 90);
    EXPECT_EQ(m.shirtColors[0][1], 180);
    EXPECT_EQ(m.torsoPixels, 70 * 145);
    // Luminance peak of the shirt over the open window: columns 126..194, rows 96..239.
    EXPECT_EQ(m.shirtLuma[0], 80);
    EXPECT_EQ(m.shirtPixels[0], 69 * 144);
    // Ten points halved in place.
    EXPECT_EQ(skeleton->m_leftArm->m_upper->m_first.x, 120);
    EXPECT_EQ(skeleton->m_leftArm->m_upper->m_first.y, 80);
    EXPECT_EQ(skeleton->m_leftArm->m_lower->m_second.x, 90);
    EXPECT_EQ(skeleton->m_leftArm->m_lower->m_second.y, 180);
    EXPECT_EQ(skeleton->m_rightArm->m_upper->m_first.x, 200);
    EXPECT_EQ(skeleton->m_rightArm->m_upper->m_first.y, 80);
    EXPECT_EQ(skeleton->m_spine.x, 160);
    EXPECT_EQ(skeleton->m_spine.y, 125);
    EXPECT_EQ(skeleton->m_hipCenter.x, -1);
    EXPECT_EQ(skeleton->m_hipCenter.y, 165);
    // The face is skin, the shirt is not; the frame's own images carry no marks. Every face
    // pixel has the largest skin cost, and the non-skin foreground keeps its byte 0 in the
    // minimum of the scale, so the face grades 0 here.
    EXPECT_EQ(m.workMap->data[50 * kPreparatorW + 160], 255);
    EXPECT_EQ(m.workMap->data[150 * kPreparatorW + 160], 0);
    EXPECT_EQ(Graded()[50 * kPreparatorW + 160], 0);
    EXPECT_EQ(Graded()[150 * kPreparatorW + 160], 0);
    EXPECT_EQ(Graded()[0], 0);
    EXPECT_EQ(frame->m_yQVGA->m_data[0], 0);
    EXPECT_EQ(frame->m_fgdMapB->m_data[0], 0);
}

TEST_F(SkinPreparatorTest, WithoutShirtColourEveryForegroundPixelIsSkin)
{
    Fill(150, 40, 170, 70, 150, 115, 155, true);
    Fill(10, 200, 20, 210, 90, 200, 30, true);   // far from the face colour
    Calibrate(Skeleton(400, 240));               // second shoulder left of the first: no torso
    const SkinColorModel& m = preparator.Model();
    ASSERT_EQ(m.numShirtColors, 0);
    EXPECT_EQ(m.torsoPixels, 0);
    for (int p = 0; p < kPreparatorW * kPreparatorH; ++p) {
        ASSERT_EQ(m.workMap->data[p], frame->m_fgdMapB->m_data[p]) << p;
    }
    // Face cost 13 is the lowest (grade 255); the far pixel's 119 the highest (grade 0).
    EXPECT_EQ(Graded()[50 * kPreparatorW + 160], 255);
    EXPECT_EQ(Graded()[200 * kPreparatorW + 10], 0);
}

TEST_F(SkinPreparatorTest, EquidistantPixelIsNotSkin)
{
    Fill(150, 40, 170, 70, 150, 115, 155, true);   // skin (105, 145)
    Fill(125, 95, 195, 240, 90, 90, 180, true);    // shirt (90, 180)
    int equalCb = -1, equalCr = -1;
    for (int cb = 60; cb < 140 && equalCb < 0; ++cb) {
        for (int cr = 120; cr < 200; ++cr) {
            const int g = static_cast<int>(std::hypot(cb - 105.0, cr - 145.0));
            const int h = static_cast<int>(std::hypot(cb - 90.0, cr - 180.0));
            if (g == h) {
                equalCb = cb;
                equalCr = cr;
                break;
            }
        }
    }
    ASSERT_GE(equalCb, 0);
    Fill(10, 10, 11, 11, 150, equalCb, equalCr, true);
    Fill(12, 10, 13, 11, 150, equalCb, equalCr - 3, true);   // nearer to the skin
    Calibrate(Skeleton());
    EXPECT_EQ(preparator.Model().workMap->data[10 * kPreparatorW + 10], 0);
    EXPECT_EQ(Graded()[10 * kPreparatorW + 10], 0);
    EXPECT_EQ(preparator.Model().workMap->data[10 * kPreparatorW + 12], 255);
    EXPECT_GT(Graded()[50 * kPreparatorW + 160], 0);   // the face costs less than that pixel
}

TEST_F(SkinPreparatorTest, CostAboveAByteIsTheLargestCost)
{
    // Skin chroma (10, 10); without shirt colours a pixel at (255, 255) with Y 250 costs
    // 0.3 * 110 + 0.7 * 346 = 275: stored as 255 it gets grade 0, not the grade of its low
    // byte 19.
    Fill(150, 40, 170, 70, 150, 20, 20, true);
    Fill(20, 10, 21, 11, 250, 255, 255, true);
    Calibrate(Skeleton(400, 240));
    ASSERT_EQ(preparator.Model().skinCb, 10);
    ASSERT_EQ(preparator.Model().skinCr, 10);
    EXPECT_EQ(Graded()[10 * kPreparatorW + 20], 0);
    EXPECT_EQ(Graded()[50 * kPreparatorW + 160], 255);
}

TEST_F(SkinPreparatorTest, EqualCostsGiveFullGradeAndUnmarkedFramesKeepTheMap)
{
    // One colour only: every foreground pixel has the same cost, so the scale has a zero
    // divisor and gives 255.
    Fill(150, 40, 170, 70, 140, 105, 145, true);
    Calibrate(Skeleton(400, 240));
    EXPECT_EQ(Graded()[50 * kPreparatorW + 160], 255);
    // A frame with neither mark nor learning flag returns the last map unchanged.
    auto steady = std::make_shared<CFrameData>(6, 533);
    steady->m_yQVGA = frame->m_yQVGA;
    steady->m_cbQVGA = frame->m_cbQVGA;
    steady->m_crQVGA = frame->m_crQVGA;
    steady->m_fgdMapB = NewRecordImage(kPreparatorW, kPreparatorH, 8);   // empty: a refine would clear the map
    steady->SetCurrentState(STEADY);
    ASSERT_EQ(preparator.ProcessFrame(steady), RC_OK);
    EXPECT_EQ(steady->m_skinConfidenceMap->m_data[50 * kPreparatorW + 160], 255);
    // The listener call runs on the processor's current frame again.
    ASSERT_EQ(preparator.OnSuccessfulCalibration(frame), RC_OK);
    EXPECT_EQ(steady->m_skinConfidenceMap->m_data[50 * kPreparatorW + 160], 255);
}

TEST(SkinPreparatorModel, DistanceTableIsTheTruncatedHypotenuse)
{
    SkinColorModel model;
    EXPECT_EQ(model.distanceTable[3 * kPreparatorN + 4], 5);
    EXPECT_EQ(model.distanceTable[1 * kPreparatorN + 1], 1);
    EXPECT_EQ(model.distanceTable[255 * kPreparatorN + 255], 360);
    EXPECT_EQ(model.chromaWeight, 0.7);
    EXPECT_EQ(model.lumaWeight, 0.3);
}

} // namespace
