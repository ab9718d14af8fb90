// Shirt detection: the training rectangle, the colour and grey model learnt in it, the three
// classification rules, the shirt-or-skin map without the head and the body angle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/CFrameData.h"
#include "segmentation/CShirtDetector.h"
#include "tests/ConfigDir.h"

namespace {

constexpr int kShirtW = 320;
constexpr int kShirtH = 240;

class ShirtDetectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(detector.Init(), RC_OK);
        CShirtDetectorInput& in = detector.Input();
        for (ImagePtr* image : {&in.m_yQVGA, &in.m_cbQVGA, &in.m_crQVGA, &in.m_fgdMapB, &in.m_fgdMapC, &in.m_skinMap,
                                &in.m_dilatedSkinMap}) {
            *image = NewRecordImage(kShirtW, kShirtH, 8);
        }
        Paint(0, 0, kShirtW, kShirtH, 100, 128, 128);
        in.m_head = std::make_shared<CHead>();
        Head(320, 40, 40, 40);
    }

    void Head(float x, float y, float halfWidth, float halfHeight)
    {
        CHead& head = *detector.Input().m_head;
        head.m_pos = CPointf(x, y);
        head.m_halfWidth = halfWidth;
        head.m_halfHeight = halfHeight;
    }

    void Paint(int x0, int y0, int x1, int y1, int y, int cb, int cr)
    {
        CShirtDetectorInput& in = detector.Input();
        for (int r = y0; r < y1; ++r) {
            for (int c = x0; c < x1; ++c) {
                in.m_yQVGA->m_data[r * kShirtW + c] = static_cast<uint8_t>(y);
                in.m_cbQVGA->m_data[r * kShirtW + c] = static_cast<uint8_t>(cb);
                in.m_crQVGA->m_data[r * kShirtW + c] = static_cast<uint8_t>(cr);
            }
        }
    }

    void Foreground(int x0, int y0, int x1, int y1)
    {
        CShirtDetectorInput& in = detector.Input();
        for (int r = y0; r < y1; ++r) {
            std::memset(in.m_fgdMapB->m_data + r * kShirtW + x0, 255, static_cast<size_t>(x1 - x0));
            std::memset(in.m_fgdMapC->m_data + r * kShirtW + x0, 255, static_cast<size_t>(x1 - x0));
        }
    }

    void Run(bool learning = false)
    {
        CShirtDetectorInput& in = detector.Input();
        indexes.clear();
        for (int p = 0; p < kShirtW * kShirtH; ++p) {
            if (in.m_fgdMapB->m_data[p] != 0) {
                indexes.push_back(p);
            }
        }
        in.m_foregroundIndexes = indexes.data();
        in.m_foregroundIndexesNum = static_cast<int32_t>(indexes.size());
        in.m_isLearning = learning;
        ASSERT_EQ(detector.Process(), RC_OK);
    }

    uint8_t Raw(int x, int y) const { return detector.RawShirtMap()->m_data[y * kShirtW + x]; }

    ConfigDir config;
    CShirtDetector detector;
    std::vector<int32_t> indexes;
};

TEST_F(ShirtDetectorTest, TrainingRectangleBelowTheHeadAndAtTheBorders)
{
    struct Case {
        float x, y, w;
        int left, top, right, bottom;
    };
    const Case cases[] = {
        {320, 40, 40, 130, 82, 191, 167},
        {320, 400, 40, 130, 234, 191, 235},   // one row high
        {-200, 40, 40, 5, 82, 6, 167},        // right edge at 6
        {0, -300, 2, 5, 5, 6, 6},             // top-left corner
    };
    for (const Case& c : cases) {
        Head(c.x, c.y, c.w, c.w);
        detector.SetLastShirtAngle(CShirtDetector::kNoAngle);
        detector.EstimateShirtTrainingRect();
        const CRect& r = detector.TrainingRect();
        EXPECT_EQ(r.left, c.left) << c.x << "," << c.y;
        EXPECT_EQ(r.top, c.top) << c.x << "," << c.y;
        EXPECT_EQ(r.right, c.right) << c.x << "," << c.y;
        EXPECT_EQ(r.bottom, c.bottom) << c.x << "," << c.y;
    }
    // A lean of 0.3 moves the centre by 104 * sin 0.3 = 30.7 to the right.
    Head(320, 40, 40, 40);
    detector.SetLastShirtAngle(0.3f);
    detector.EstimateShirtTrainingRect();
    EXPECT_EQ(detector.TrainingRect().left, 160);
}

TEST_F(ShirtDetectorTest, SkinIsLearntOnlyWithFewerThanFiftyOtherSamples)
{
    // Grid of the rectangle (130, 82)-(191, 167): 31 columns x 43 rows, all foreground and skin
    // except the first 49 or 50 grid pixels of row 82.
    Foreground(0, 0, kShirtW, kShirtH);
    Paint(0, 0, kShirtW, kShirtH, 100, 100, 160);
    for (int free : {49, 50}) {
        std::memset(detector.Input().m_dilatedSkinMap->m_data, 255, kShirtW * kShirtH);
        for (int k = 0; k < free; ++k) {
            const int p = (82 + 2 * (k / 31)) * kShirtW + 130 + 2 * (k % 31);
            detector.Input().m_dilatedSkinMap->m_data[p] = 0;
        }
        Run();
        EXPECT_EQ(detector.ChromaticCount() + detector.AchromaticCount(), free < 50 ? 31 * 43 : free);
    }
}

TEST_F(ShirtDetectorTest, ChromaBinsSpreadAndTextureRanges)
{
    Foreground(0, 0, kShirtW, kShirtH);
    Paint(0, 0, kShirtW, kShirtH, 100, 100, 127);   // Cb bin 25, Cr bin 32: texture 0
    Run();
    EXPECT_EQ(detector.AchromaticCount(), 0);
    EXPECT_GT(detector.ColourCount(0, 25, 32), 0);
    EXPECT_GT(detector.ColourCount(2, 26, 33), 0);
    EXPECT_EQ(detector.ColourCount(0, 25, 31), 0);   // bin 32 does not spread down
    EXPECT_EQ(detector.ColourCount(3, 25, 32), 0);
    EXPECT_EQ(detector.ColourCount(0, 23, 32), 0);
    Paint(0, 0, kShirtW, kShirtH, 100, 100, 124);   // Cr bin 31: 30..32
    Run();
    EXPECT_GT(detector.ColourCount(0, 25, 30), 0);
    EXPECT_GT(detector.ColourCount(0, 25, 32), 0);
    EXPECT_EQ(detector.ColourCount(0, 25, 33), 0);
    Paint(0, 0, kShirtW, kShirtH, 100, 128, 133);   // |Cr - 128| = 5: grey
    Run();
    EXPECT_EQ(detector.ChromaticCount(), 0);
    EXPECT_GT(detector.GreyCount(91, 0), 0);
    EXPECT_GT(detector.GreyCount(109, 2), 0);
    EXPECT_EQ(detector.GreyCount(90, 0), 0);
    Paint(0, 0, kShirtW, kShirtH, 100, 128, 134);   // |Cr - 128| = 6: coloured, Cb bin 32 -> 32..33
    Run();
    EXPECT_EQ(detector.AchromaticCount(), 0);
    EXPECT_GT(detector.ColourCount(0, 33, 33), 0);
    EXPECT_EQ(detector.ColourCount(0, 31, 33), 0);
    // A checkerboard of luminance: two large gaps at every pixel, density 32 limited to 25.
    for (int p = 0; p < kShirtW * kShirtH; ++p) {
        detector.Input().m_yQVGA->m_data[p] = ((p % kShirtW + p / kShirtW) & 1) != 0 ? 150 : 50;
    }
    Run();
    EXPECT_EQ(detector.EdgeDensity()->m_data[100 * kShirtW + 160], 25);
    EXPECT_GT(detector.ColourCount(24, 33, 33), 0);
    EXPECT_GT(detector.ColourCount(25, 33, 33), 0);
    EXPECT_EQ(detector.ColourCount(23, 33, 33), 0);
    EXPECT_EQ(Raw(160, 100), 255);
}

TEST_F(ShirtDetectorTest, ColouredShareChoosesTheRule)
{
    // Single foreground samples ten pixels apart in the rectangle: the first coloured, the rest
    // grey at one luminance. 18 grey: share 1/20, the mixed rule marks the coloured sample;
    // 19 grey: 1/21 < 0.05, the grey rule never marks a coloured pixel.
    for (int grey : {18, 19}) {
        std::memset(detector.Input().m_fgdMapB->m_data, 0, kShirtW * kShirtH);
        std::memset(detector.Input().m_fgdMapC->m_data, 0, kShirtW * kShirtH);
        Paint(0, 0, kShirtW, kShirtH, 100, 128, 128);
        for (int k = 0; k <= grey; ++k) {
            const int x = 132 + 10 * (k % 6);
            const int y = 90 + 20 * (k / 6);
            Foreground(x, y, x + 1, y + 1);
            if (k == 0) {
                Paint(x - 5, y - 5, x + 5, y + 5, 100, 90, 170);
            }
        }
        Run();
        ASSERT_EQ(detector.ChromaticCount(), 1);
        ASSERT_EQ(detector.AchromaticCount(), grey);
        EXPECT_EQ(Raw(132, 90), grey == 18 ? 255 : 0) << grey;
        EXPECT_EQ(Raw(142, 90), 255) << grey;
    }
}

TEST_F(ShirtDetectorTest, ShirtOrSkinMapWithoutTheHead)
{
    Foreground(0, 0, 300, kShirtH);
    std::memset(detector.Input().m_skinMap->m_data, 255, kShirtW * kShirtH);
    Head(60, 24, 6, 6);   // h = trunc(0.5 * 6) = 3
    detector.Input().m_headRect.Set(20, 10, 40, 15, CRect::kCorners);
    Run();
    const uint8_t* map = detector.Output().m_shirtOrSkinMap->m_data;
    const int spans[5][2] = {{23, 36}, {22, 37}, {21, 38}, {20, 39}, {20, 39}};
    for (int i = 0; i < 5; ++i) {
        for (int x = 15; x < 45; ++x) {
            const bool cleared = x >= spans[i][0] && x <= spans[i][1];
            EXPECT_EQ(map[(10 + i) * kShirtW + x], cleared ? 0 : 255) << x << "," << 10 + i;
        }
    }
    EXPECT_EQ(map[15 * kShirtW + 30], 255);
    // Outside the foreground the map is 0 even where the skin map is set.
    EXPECT_EQ(map[100 * kShirtW + 305], 0);
}

TEST_F(ShirtDetectorTest, AngleFollowsTheShirtMassBelowTheHead)
{
    Head(320, 100, 30, 40);   // centre (160, 50) in 320 x 240; depth trunc(90) + 50
    ImagePtr shirt = NewRecordImage(kShirtW, kShirtH, 8);
    detector.SetLastShirtAngle(CShirtDetector::kNoAngle);
    detector.CalcShirtAngle(shirt);
    EXPECT_FLOAT_EQ(detector.LastShirtAngle(), 0.0f);
    EXPECT_FLOAT_EQ(detector.Output().m_shirtAngle, 0.0f);
    for (int y = 150; y < 200; ++y) {
        shirt->m_data[y * kShirtW + 200] = 255;
        shirt->m_data[y * kShirtW + 170] = 255;
        shirt->m_data[y * kShirtW + 10] = 255;   // outside the cone
    }
    detector.CalcShirtAngle(shirt);
    // Median column of 100 pixels: the 50th is in column 170; atan(10 / 90).
    EXPECT_FLOAT_EQ(detector.LastShirtAngle(), std::atan(10.0f / 90.0f));
    for (int y = 150; y < 200; ++y) {
        shirt->m_data[y * kShirtW + 170] = 0;
    }
    detector.SetLastShirtAngle(CShirtDetector::kNoAngle);
    detector.CalcShirtAngle(shirt);
    EXPECT_NEAR(detector.LastShirtAngle(), std::atan(40.0f / 90.0f), 1e-6);
    EXPECT_FLOAT_EQ(detector.Output().m_shirtAngle, 0.35f);
    // Depth equal to the head row: no angle, the output at its lower limit.
    Head(320, 100, 0, 40);
    detector.CalcShirtAngle(shirt);
    EXPECT_EQ(detector.LastShirtAngle(), CShirtDetector::kNoAngle);
    EXPECT_FLOAT_EQ(detector.Output().m_shirtAngle, -0.35f);
}

TEST_F(ShirtDetectorTest, LearningFramesAndCalibrationForgetTheAngle)
{
    Foreground(0, 0, kShirtW, kShirtH);
    detector.SetLastShirtAngle(0.2f);
    EXPECT_EQ(detector.OnSuccessfulCalibration(nullptr), RC_OK);
    EXPECT_EQ(detector.LastShirtAngle(), CShirtDetector::kNoAngle);
    detector.SetLastShirtAngle(0.2f);
    Run(true);   // the rectangle lies straight below the head
    EXPECT_EQ(detector.TrainingRect().left, 130);
    detector.SetLastShirtAngle(0.2f);
    EXPECT_EQ(detector.Reset(), RC_OK);
    EXPECT_EQ(detector.LastShirtAngle(), CShirtDetector::kNoAngle);
    EXPECT_EQ(detector.Description(), "ShirtDetector");
}

} // namespace
