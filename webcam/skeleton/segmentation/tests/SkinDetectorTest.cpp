// Skin detection: the chroma histogram and its peak, the face rectangle, the distance cut and
// confidence table, the forearm mask and the learning at calibration.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "framework/CCalibrationData.h"
#include "framework/CFrameData.h"
#include "framework/kernels/SimdLevel.h"
#include "segmentation/CSkinDetector.h"
#include "segmentation/SkinKernels.h"
#include "tests/ConfigDir.h"

namespace {

constexpr int kSkinW = 320;
constexpr int kSkinH = 240;
constexpr int kBins = 65536;

struct Planes {
    ImagePtr y = NewRecordImage(kSkinW, kSkinH, 8);
    ImagePtr cb = NewRecordImage(kSkinW, kSkinH, 8);
    ImagePtr cr = NewRecordImage(kSkinW, kSkinH, 8);
    void Fill(int yv, int cbv, int crv)
    {
        std::memset(y->m_data, yv, kSkinW * kSkinH);
        std::memset(cb->m_data, cbv, kSkinW * kSkinH);
        std::memset(cr->m_data, crv, kSkinW * kSkinH);
    }
    void Set(int p, int yv, int cbv, int crv)
    {
        y->m_data[p] = static_cast<uint8_t>(yv);
        cb->m_data[p] = static_cast<uint8_t>(cbv);
        cr->m_data[p] = static_cast<uint8_t>(crv);
    }
};

std::shared_ptr<CHead> SkinHeadAt(float x, float y, float halfWidth, float halfHeight)
{
    auto head = std::make_shared<CHead>();
    head->m_pos = CPointf(x, y);
    head->m_halfWidth = halfWidth;
    head->m_halfHeight = halfHeight;
    return head;
}

class SkinDetectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CCalibrationData::GetInstance().Reset();
        ASSERT_EQ(detector.Init(), RC_OK);
        CSkinDetectorInput& in = detector.Input();
        in.m_yQVGA = planes.y;
        in.m_cbQVGA = planes.cb;
        in.m_crQVGA = planes.cr;
        in.m_head = SkinHeadAt(-500, -500, 20, 20);   // face rectangle outside
        in.m_foregroundIndexes = indexes.data();
    }
    void TearDown() override { CCalibrationData::GetInstance().Reset(); }

    void Run(bool learning)
    {
        detector.Input().m_isLearning = learning;
        detector.Input().m_foregroundIndexes = indexes.data();
        detector.Input().m_foregroundIndexesNum = static_cast<int32_t>(indexes.size());
        ASSERT_EQ(detector.Process(), RC_OK);
    }

    ConfigDir config;
    CSkinDetector detector;
    Planes planes;
    std::vector<int32_t> indexes;
};

std::vector<uint16_t> Splat(const Planes& p, int left, int top, int right, int bottom)
{
    std::vector<uint16_t> hist(kBins);
    scalar::findCbCrHistInRectangle(hist.data(), p.cb->m_data, p.cr->m_data, p.y->m_data, kSkinW, left, top, right,
                                    bottom);
    return hist;
}

TEST(SkinKernels, SplatIsCutAtTheTableEdges)
{
    Planes p;
    p.Fill(100, 128, 128);
    struct Case {
        int cb, cr, cb0, cb1, cr0, cr1;
    };
    for (const Case& c : {Case{3, 100, 0, 8, 95, 105}, Case{252, 100, 247, 255, 95, 105}, Case{2, 253, 0, 7, 248, 255}}) {
        p.Set(0, 100, c.cb, c.cr);
        std::vector<uint16_t> fast(kBins), raw(kBins);
        ASSERT_TRUE(findCbCrHistInRectangle(fast.data(), raw.data(), p.cb->m_data, p.cr->m_data, p.y->m_data, kSkinW, 0,
                                            0, 1, 1));
        const std::vector<uint16_t> ref = Splat(p, 0, 0, 1, 1);
        EXPECT_EQ(fast, ref);
        int ones = 0;
        for (int b = 0; b < 256; ++b) {
            for (int r = 0; r < 256; ++r) {
                const bool inside = b >= c.cb0 && b <= c.cb1 && r >= c.cr0 && r <= c.cr1;
                EXPECT_EQ(ref[b * 256 + r], inside ? 1 : 0) << b << "," << r;
                ones += ref[b * 256 + r];
            }
        }
        EXPECT_EQ(ones, (c.cb1 - c.cb0 + 1) * (c.cr1 - c.cr0 + 1));
    }
}

TEST(SkinKernels, BoxSmoothedHistogramEqualsThePlainSplat)
{
    std::mt19937 rng(7);
    Planes p;
    for (int i = 0; i < kSkinW * kSkinH; ++i) {
        p.Set(i, static_cast<int>(rng() % 256), static_cast<int>(rng() % 256), static_cast<int>(rng() % 256));
    }
    // A dense cluster as well as scattered values, at the edges of the table too.
    for (int i = 0; i < 4000; ++i) {
        p.Set(i, 120, 250 + static_cast<int>(rng() % 6), static_cast<int>(rng() % 8));
    }
    struct Rect {
        int l, t, r, b;
    };
    for (const Rect& rc : {Rect{0, 0, 320, 240}, Rect{0, 0, 320, 20}, Rect{100, 50, 140, 110}, Rect{5, 5, 5, 9}}) {
        std::vector<uint16_t> fast(kBins), raw(kBins);
        findCbCrHistInRectangle(fast.data(), raw.data(), p.cb->m_data, p.cr->m_data, p.y->m_data, kSkinW, rc.l, rc.t,
                                rc.r, rc.b);
        EXPECT_EQ(fast, Splat(p, rc.l, rc.t, rc.r, rc.b));
        int cb2 = -1, cr2 = -1;
        scalar::fin2dHistogramPeak(fast.data(), cb2, cr2);
        for (const SimdLevel level : {SimdLevel::Avx512, SimdLevel::Ssse3}) {
            const SimdLevelLimit limit(level);
            int cb1 = -1, cr1 = -1;
            fin2dHistogramPeak(fast.data(), cb1, cr1);
            EXPECT_EQ(cb1, cb2) << static_cast<int>(level);
            EXPECT_EQ(cr1, cr2) << static_cast<int>(level);
        }
    }
}

TEST(SkinKernels, PeakTiesGoToTheSmallerCbThenCrAndEmptyKeepsTheOld)
{
    std::vector<uint16_t> hist(kBins);
    int cb = 7, cr = 9;
    fin2dHistogramPeak(hist.data(), cb, cr);
    EXPECT_EQ(cb, 7);
    EXPECT_EQ(cr, 9);
    hist[200 * 256 + 10] = 5;
    hist[100 * 256 + 90] = 5;
    hist[100 * 256 + 40] = 5;
    hist[150 * 256 + 1] = 4;
    fin2dHistogramPeak(hist.data(), cb, cr);
    EXPECT_EQ(cb, 100);
    EXPECT_EQ(cr, 40);
    // Counts above 32767 compare unsigned, in the last lane of a row too, at every level.
    hist[30 * 256 + 255] = 40000;
    hist[31 * 256 + 7] = 40000;
    hist[20 * 256 + 128] = 32767;
    for (const SimdLevel level : {SimdLevel::Avx512, SimdLevel::Ssse3}) {
        const SimdLevelLimit limit(level);
        fin2dHistogramPeak(hist.data(), cb, cr);
        EXPECT_EQ(cb, 30) << static_cast<int>(level);
        EXPECT_EQ(cr, 255) << static_cast<int>(level);
    }
}

TEST(SkinKernels, ForearmMaskRowsColumnsAndOutsideTheImage)
{
    // Eight guard rows after the image catch writes below it.
    std::vector<uint8_t> mask(kSkinW * (kSkinH + 8), 7);
    generateFakeSilhouette(CPoint(10, 60), CPoint(10, 20), CPoint(50, 50), CPoint(50, 50), mask.data());
    for (int y = 0; y < kSkinH; ++y) {
        for (int x = 0; x < kSkinW; ++x) {
            const bool inside = y >= 20 && y <= 59 && x >= 7 && x <= 12;
            ASSERT_EQ(mask[y * kSkinW + x], inside ? 255 : 0) << x << "," << y;
        }
    }
    // Shallow: columns 100..139 around row 30.
    generateFakeSilhouette(CPoint(140, 30), CPoint(100, 30), CPoint(-1, -1), CPoint(-1, -1), mask.data());
    EXPECT_EQ(std::count(mask.begin(), mask.end(), 255), 40 * 6);
    EXPECT_EQ(mask[27 * kSkinW + 100], 255);
    EXPECT_EQ(mask[32 * kSkinW + 139], 255);
    EXPECT_EQ(mask[30 * kSkinW + 140], 0);
    // Both forearms outside the image, and one crossing the border: nothing outside is written.
    generateFakeSilhouette(CPoint(400, 300), CPoint(420, 380), CPoint(-80, -50), CPoint(-20, -90), mask.data());
    EXPECT_EQ(std::count(mask.begin(), mask.end(), 0), kSkinW * kSkinH);
    generateFakeSilhouette(CPoint(316, 230), CPoint(318, 260), CPoint(-5, 100), CPoint(30, 102), mask.data());
    // Rows 230..239 of the first (columns 313..318), columns 0..29 of the second.
    EXPECT_EQ(mask[239 * kSkinW + 317], 255);
    EXPECT_EQ(mask[235 * kSkinW + 318], 255);
    EXPECT_EQ(std::count(mask.begin(), mask.end(), 255), 10 * 6 + 30 * 6);
    EXPECT_EQ(mask[235 * kSkinW + 319], 0);   // last column never painted
    EXPECT_EQ(mask[100 * kSkinW + 0], 255);
    EXPECT_TRUE(std::all_of(mask.begin() + kSkinW * kSkinH, mask.end(), [](uint8_t v) { return v == 7; }));
}

TEST_F(SkinDetectorTest, FaceRectangleIsClippedToTheImage)
{
    planes.Fill(100, 128, 128);
    // Head centre (0, 0), 640 x 480 units: rectangle columns 0..15, rows 0..9 in 320 x 240.
    for (int y = 0; y < kSkinH; ++y) {
        for (int x = 0; x < kSkinW; ++x) {
            if (x < 16 && y < 10) {
                planes.Set(y * kSkinW + x, 100, 90, 160);
            }
        }
    }
    detector.Input().m_head = SkinHeadAt(0, 0, 40, 20);
    Run(true);
    EXPECT_EQ(detector.PeakCb(), 85);   // one colour: the first bin of its 11 x 11 block
    EXPECT_EQ(detector.PeakCr(), 155);
    // A head wholly outside keeps the old peak.
    planes.Fill(100, 60, 200);
    detector.Input().m_head = SkinHeadAt(900, 700, 40, 40);
    Run(true);
    EXPECT_EQ(detector.PeakCb(), 85);
    EXPECT_EQ(detector.PeakCr(), 155);
    EXPECT_EQ(detector.LearnedCb(), 85);
    EXPECT_EQ(detector.HistoryCount(), 2);
}

// A 20 x 20 face of chroma (115, 155) at the top-left corner, whose histogram peak is
// (110, 150); the foreground lies elsewhere.
void PaintFace(Planes& planes)
{
    planes.Fill(100, 128, 128);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            planes.Set(y * kSkinW + x, 100, 115, 155);
        }
    }
}

TEST_F(SkinDetectorTest, ThresholdAndConfidenceFollowTheDistanceHistogram)
{
    PaintFace(planes);
    detector.Input().m_head = SkinHeadAt(20, 20, 20, 20);
    // 1000 foreground pixels from row 100 on: 400 at distance 0, 600 at distance 50.
    indexes.clear();
    for (int i = 0; i < 1000; ++i) {
        const int p = 100 * kSkinW + i;
        indexes.push_back(p);
        planes.Set(p, 100, i < 400 ? 110 : 60, 150);
    }
    Run(true);   // learning: j = 1, T = trunc(9 * 0.9) = 8
    const uint8_t expected8[8] = {255, 223, 191, 159, 127, 95, 63, 31};
    EXPECT_TRUE(std::equal(expected8, expected8 + 8, detector.ConfidenceTable()));
    EXPECT_EQ(detector.ConfidenceTable()[8], 0);
    const CSkinDetectorOutput* out = &detector.Output();
    EXPECT_EQ(std::count(out->m_skinMap->m_data, out->m_skinMap->m_data + kSkinW * kSkinH, 255), 400);
    EXPECT_EQ(out->m_skinConfidenceMap->m_data[100 * kSkinW], 255);
    EXPECT_EQ(out->m_skinConfidenceMap->m_data[101 * kSkinW + 80], 0);
    // Skin on row 100 and on row 101 up to column 79, dilated by two pixels.
    EXPECT_EQ(out->m_dilatedSkinMap->m_data[103 * kSkinW + 81], 255);
    EXPECT_EQ(out->m_dilatedSkinMap->m_data[103 * kSkinW + 82], 0);
    EXPECT_EQ(out->m_dilatedSkinMap->m_data[104 * kSkinW], 0);

    Run(false);   // steady: T = trunc(5 * 0.9) = 4
    const uint8_t expected4[4] = {255, 191, 127, 63};
    EXPECT_TRUE(std::equal(expected4, expected4 + 4, detector.ConfidenceTable()));
    EXPECT_EQ(detector.ConfidenceTable()[4], 0);

    // 40 pixels at each distance 0..9: 0.3 of 1000 needs eight bins, T = trunc(8 * 0.9) = 7.
    for (int i = 0; i < 1000; ++i) {
        planes.Set(100 * kSkinW + i, 100, i < 400 ? 110 + i / 40 : 60, 150);
    }
    Run(false);
    EXPECT_EQ(detector.ConfidenceTable()[6], 36);
    EXPECT_EQ(detector.ConfidenceTable()[7], 0);
    // Distances 0..6 are skin; distance 7 = T is not.
    out = &detector.Output();
    EXPECT_EQ(std::count(out->m_skinMap->m_data, out->m_skinMap->m_data + kSkinW * kSkinH, 255), 7 * 40);
    EXPECT_EQ(out->m_skinMap->m_data[100 * kSkinW + 6 * 40 + 39], 255);
    EXPECT_EQ(out->m_skinMap->m_data[100 * kSkinW + 7 * 40], 0);
    EXPECT_EQ(out->m_skinConfidenceMap->m_data[100 * kSkinW + 6 * 40], 36);
}

TEST_F(SkinDetectorTest, LongSleevesCutAtAFifthOfTheForeground)
{
    PaintFace(planes);
    detector.Input().m_head = SkinHeadAt(20, 20, 20, 20);
    // 25 pixels at each distance 0..9 and 750 far: 0.3 of 1000 is never reached (j = 10, T = 9);
    // 0.2 after eight bins (j = 8, T = trunc(9 * 0.9) = 8 on a learning frame).
    indexes.clear();
    for (int i = 0; i < 1000; ++i) {
        const int p = 120 * kSkinW + i;
        indexes.push_back(p);
        planes.Set(p, 100, i < 250 ? 110 + i / 25 : 60, 150);
    }
    Run(true);
    EXPECT_EQ(detector.ConfidenceTable()[8], 28);   // (9 - 8) * 255 / 9
    CCalibrationData::GetInstance().SetLongSleeve(true);
    Run(true);
    EXPECT_EQ(detector.ConfidenceTable()[8], 0);
    EXPECT_EQ(detector.ConfidenceTable()[7], 31);   // (8 - 7) * 255 / 8
}

TEST_F(SkinDetectorTest, LuminanceAndChromaGapExcludePixels)
{
    PaintFace(planes);
    detector.Input().m_head = SkinHeadAt(20, 20, 20, 20);
    indexes = {100 * kSkinW, 100 * kSkinW + 1, 100 * kSkinW + 2, 100 * kSkinW + 3};
    planes.Set(indexes[0], 29, 110, 150);
    planes.Set(indexes[1], 240, 110, 150);
    planes.Set(indexes[2], 30, 110, 150);
    planes.Set(indexes[3], 239, 110, 150);
    Run(true);
    const uint8_t* map = detector.Output().m_skinMap->m_data;
    EXPECT_EQ(map[indexes[0]], 0);
    EXPECT_EQ(map[indexes[1]], 0);
    EXPECT_EQ(map[indexes[2]], 255);
    EXPECT_EQ(map[indexes[3]], 255);

    // Wide tolerances make both pixels near; the peak's Cr - Cb is 40: a pixel 16 below it is
    // never skin, one 15 below is.
    const CbCrStatistics stats{110, 150, 20, 20, 40};
    const int32_t two[2] = {0, 1};
    planes.Set(0, 100, 112, 136);
    planes.Set(1, 100, 111, 136);
    std::vector<uint8_t> skin(kSkinW * kSkinH), confidence(kSkinW * kSkinH);
    detector.calcSkinMapOnForegroundUsingGivenStatistics(skin.data(), confidence.data(), planes.cb->m_data,
                                                         planes.cr->m_data, planes.y->m_data, two, 2, stats);
    EXPECT_EQ(skin[0], 0);
    EXPECT_EQ(skin[1], 255);
    EXPECT_EQ(confidence[1], 255);
}

TEST_F(SkinDetectorTest, LongSleeveMedianOfTheLatestHundredSamples)
{
    CCalibrationData::GetInstance().SetLongSleeve(true);
    auto frame = std::make_shared<CFrameData>(1, 1);
    frame->m_skeleton = std::make_shared<CSkeleton>();
    detector.Input().m_head = SkinHeadAt(20, 20, 20, 20);
    const int cbs[7] = {100, 101, 101, 102, 104, 118, 90};
    for (int cb : cbs) {
        planes.Fill(100, cb + 5, 155);   // peak (cb, 150)
        Run(true);
    }
    ASSERT_EQ(detector.OnSuccessfulCalibration(frame), RC_OK);
    EXPECT_EQ(detector.LearnedCb(), 101);
    EXPECT_EQ(detector.LearnedCr(), 150);

    // 150 samples: the first 50 at Cb 60, the latest 100 split 40 at 80 and 60 at 90.
    CSkinDetector second;
    ASSERT_EQ(second.Init(), RC_OK);
    second.Input() = detector.Input();
    for (int i = 0; i < 150; ++i) {
        planes.Fill(100, i < 50 ? 65 : (i < 90 ? 85 : 95), 155);
        second.Input().m_isLearning = true;
        ASSERT_EQ(second.Process(), RC_OK);
    }
    ASSERT_EQ(second.OnSuccessfulCalibration(frame), RC_OK);
    EXPECT_EQ(second.LearnedCb(), 90);
    // No skeleton: -5, nothing learnt.
    auto empty = std::make_shared<CFrameData>(2, 2);
    EXPECT_EQ(second.OnSuccessfulCalibration(empty), RC_MISSING_OBJECT);
    EXPECT_EQ(second.LearnedCb(), 90);
}

TEST_F(SkinDetectorTest, ShortSleevesLearnFromTheForearmsOrKeepTheFacePeak)
{
    auto frame = std::make_shared<CFrameData>(1, 1);
    auto skeleton = std::make_shared<CSkeleton>();
    auto left = std::make_shared<CLimb>(1u, 1u);
    auto right = std::make_shared<CLimb>(1u, 1u);
    left->m_lower = std::make_shared<CBone>();
    right->m_lower = std::make_shared<CBone>();
    left->m_lower->m_first = CPoint(-50, -50);
    left->m_lower->m_second = CPoint(-60, -90);
    right->m_lower->m_first = CPoint(500, 20);
    right->m_lower->m_second = CPoint(500, 20);
    skeleton->m_leftArm = left;
    skeleton->m_rightArm = right;
    frame->m_skeleton = skeleton;
    planes.Fill(100, 110, 160);
    detector.Input().m_head = SkinHeadAt(20, 20, 20, 20);
    Run(true);
    planes.Fill(100, 95, 175);
    ASSERT_EQ(detector.OnSuccessfulCalibration(frame), RC_OK);
    EXPECT_EQ(detector.LearnedCb(), 105);   // empty mask: the face peak stays
    EXPECT_EQ(detector.LearnedCr(), 155);
    left->m_lower->m_first = CPoint(10, 20);
    left->m_lower->m_second = CPoint(10, 60);
    ASSERT_EQ(detector.OnSuccessfulCalibration(frame), RC_OK);
    EXPECT_EQ(detector.LearnedCb(), 90);
    EXPECT_EQ(detector.LearnedCr(), 170);
    EXPECT_EQ(std::count(detector.FakeSilhouette()->m_data, detector.FakeSilhouette()->m_data + kSkinW * kSkinH, 255),
              40 * 6);
}

TEST(SkinDetector, ShortSleevesWithoutPlanesReportAMissingObject)
{
    ConfigDir config;
    CCalibrationData::GetInstance().Reset();
    CSkinDetector detector;
    ASSERT_EQ(detector.Init(), RC_OK);
    auto frame = std::make_shared<CFrameData>(1, 1);
    frame->m_skeleton = std::make_shared<CSkeleton>();
    EXPECT_EQ(detector.OnSuccessfulCalibration(frame), RC_MISSING_OBJECT);
}

TEST_F(SkinDetectorTest, InitTwiceFails)
{
    EXPECT_EQ(detector.Init(), RC_ALREADY_INITIALIZED);
    EXPECT_EQ(detector.Description(), "SkinDetector");
}

} // namespace
