// The palm tracker: its rotation against OpenCV, its soft histograms and peak steps, and
// following a generated player's hand from one frame to the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <opencv2/imgproc.hpp>

#include "framework/CFrameData.h"
#include "framework/model/CImageROIRotationData.h"
#include "framework/kernels/WindowKernels.h"
#include "framework/model/CMFCandidate.h"
#include "infra/CImage.h"
#include "limbs/CPalmTracker.h"
#include "scenegen/SceneGen.h"

namespace {

constexpr int kHandRight = 11;
constexpr int kHandLeft = 7;
constexpr int kFoundRadius = 16;   // pixels at 640 x 480

// Builds the record that ProcessFrame takes from a rendered 640 x 480 scene. The colour bytes are
// copied as they are, so frame.rgb must not be larger than the 24-bit image. The foreground plane
// is made from the truth masks at half size, and the grey plane is allocated here without being
// filled.
std::shared_ptr<CFrameData> FrameOf(const scenegen::Frame& frame, uint32_t id)
{
    auto data = std::make_shared<CFrameData>(id, id * 33);
    data->m_rgbVGA = std::make_shared<CImage>(id, id * 33, 640, 480, 24, true, false);
    std::memcpy(data->m_rgbVGA->m_data, frame.rgb.data(), frame.rgb.size());
    data->m_fgdMapB = std::make_shared<CImage>(id, id * 33, 320, 240, 8, true, true);
    for (int p = 0; p < 320 * 240; ++p) {
        // Takes the top left pixel of each 2 x 2 block of the 640-wide mask. Entry p = 321 is
        // column 1 of row 1 and reads index 1 * 2 * 640 + 1 * 2 = 1282. The silhouette bit is
        // tested alone, so other mask bits do not count as foreground.
        data->m_fgdMapB->m_data[p] = (frame.truth.masks[(p / 320) * 2 * 640 + (p % 320) * 2] & scenegen::kMaskSilhouette) ? 255 : 0;
    }
    data->m_grayVGA = std::make_shared<CImage>(id, id * 33, 640, 480, 8, true, true);
    return data;
}

}  // namespace

TEST(PalmTracker, RotationMatchesOpenCvBilinearWarp)
{
    cv::Mat source(480, 640, CV_8UC1);
    cv::RNG rng(5);
    rng.fill(source, cv::RNG::UNIFORM, 0, 256);
    // Blurring makes neighbouring pixels differ little. A slight difference in sampling position
    // then costs few grey levels, which lets the comparison below use a limit as tight as 2.
    cv::GaussianBlur(source, source, cv::Size(7, 7), 2.0);
    for (const int angle : {0, 20, -40, 33, 90}) {
        SCOPED_TRACE(angle);
        auto r = std::make_shared<CImageROIRotationData>();
        r->m_imageWidth = 640;
        r->m_imageHeight = 480;
        r->m_angle = angle;
        r->m_centerX = 300;
        r->m_centerY = 200;
        r->m_roiWidth = 182;
        r->m_roiHeight = 182;
        std::vector<uint8_t> ours(182 * 182, 0);
        CPalmTracker::ImageRotate_Int(source.data, r, ours.data());
        const double a = angle * CV_PI / 180.0;
        const double c = std::cos(a), s = std::sin(a);
        // With WARP_INVERSE_MAP the matrix leads from an area pixel to its source. The offsets
        // cancel at the area's middle, so (91, 91) lands on (300, 200) at any angle. The corners
        // lie about 129 pixels from there, so no sample leaves the image and OpenCV's border rule
        // plays no part.
        const cv::Mat m = (cv::Mat_<double>(2, 3) << c, s, 300 - c * 91 - s * 91, -s, c, 200 + s * 91 - c * 91);
        cv::Mat theirs;
        cv::warpAffine(source, theirs, m, cv::Size(182, 182), cv::INTER_LINEAR | cv::WARP_INVERSE_MAP);
        int worst = 0;
        for (int i = 0; i < 182 * 182; ++i) {
            worst = std::max(worst, std::abs(ours[i] - theirs.data[i]));
        }
        EXPECT_LE(worst, 2);
    }
    // Sources outside the image or on its last row or column are not written.
    auto edge = std::make_shared<CImageROIRotationData>();
    edge->m_imageWidth = 640;
    edge->m_imageHeight = 480;
    edge->m_angle = 0;
    edge->m_centerX = 639;
    edge->m_centerY = 479;
    edge->m_roiWidth = 182;
    edge->m_roiHeight = 182;
    // The fill of 7 marks pixels left unwritten. At angle 0, area pixel (91, 91) falls on source
    // (639, 479) and keeps its 7. Pixel (90, 90) falls on (638, 478), which still has a right and
    // a lower neighbour, and takes that source value unchanged.
    std::vector<uint8_t> out(182 * 182, 7);
    CPalmTracker::ImageRotate_Int(source.data, edge, out.data());
    EXPECT_EQ(out[91 * 182 + 91], 7);
    EXPECT_EQ(out[90 * 182 + 90], source.at<uint8_t>(478, 638));
}

TEST(PalmTracker, SoftHistogramSharesAndDistance)
{
    struct Case {
        uint8_t v;
        int bin, lower, upper;
    };
    // The expected numbers follow (v - 16) mod 256 = 32 * bin + upper, with lower = 32 - upper.
    // For 50 that is 34, so bin 1 with 2 over. For 0 it wraps to 240, so bin 7 with 16 over: the
    // histogram is circular, and the two shares add up to 32.
    for (const Case& c : {Case{16, 0, 32, 0}, Case{50, 1, 30, 2}, Case{0, 7, 16, 16}, Case{239, 6, 1, 31}, Case{255, 7, 17, 15}}) {
        int bin, lower, upper;
        CPalmTracker::SoftBins(c.v, bin, lower, upper);
        EXPECT_EQ(bin, c.bin) << int(c.v);
        EXPECT_EQ(lower, c.lower) << int(c.v);
        EXPECT_EQ(upper, c.upper) << int(c.v);
    }
    // The distance sums absolute differences, not squares: 384 entries * 2 = 768. The divisor 256
    // is the square of the 16 common cells, and 9.375 is truncated to 9.
    std::vector<int16_t> a(384, 10), b(384, 12);
    std::vector<int32_t> ca(384, 40), cb(384, 40);
    // 16 cells of 24 entries, each 2 apart: trunc(100 * 768 / 256 * 0.03125) = 9.
    EXPECT_EQ(CPalmTracker::DescriptorDistance(a.data(), ca.data(), b.data(), cb.data()), 9);
    std::fill(ca.begin(), ca.begin() + 9 * 24, -1);   // 7 common cells are too few
    EXPECT_EQ(CPalmTracker::DescriptorDistance(a.data(), ca.data(), b.data(), cb.data()), CPalmTracker::kNoValue);
}

TEST(PalmTracker, EdgeBandsAndBlobPeaks)
{
    std::vector<uint8_t> maxima(50 * 50, 0);
    maxima[41 * 50 + 20] = 255;
    maxima[40 * 50 + 20] = 255;
    maxima[20 * 50 + 5] = 255;
    maxima[20 * 50 + 20] = 255;
    // The pairs pin where a cleared band ends: row 40 is cleared while row 41 just below it is
    // kept, and column 5 is cleared while column 20 of the same row is kept.
    CPalmTracker::DismissMaxOnEdges(maxima.data());
    EXPECT_EQ(maxima[41 * 50 + 20], 255);
    EXPECT_EQ(maxima[40 * 50 + 20], 0);
    EXPECT_EQ(maxima[20 * 50 + 5], 0);
    EXPECT_EQ(maxima[20 * 50 + 20], 255);

    std::vector<uint8_t> groups(50 * 50, 0), peaks(50 * 50, 0);
    for (int k : {10 * 50 + 10, 10 * 50 + 11, 11 * 50 + 12}) {   // three, 8-connected
        groups[k] = 255;
    }
    for (int k : {30 * 50 + 30, 30 * 50 + 31, 31 * 50 + 30, 31 * 50 + 31}) {   // a plateau of four
        groups[k] = 255;
    }
    // A group yields one peak, at its first pixel in row order, here (10, 10) and not the middle
    // of the three. The plateau of four yields none, which the total count of 1 confirms.
    CPalmTracker::FindBlobPeaks(groups.data(), peaks.data());
    EXPECT_EQ(peaks[10 * 50 + 10], 255);
    EXPECT_EQ(std::count(peaks.begin(), peaks.end(), 255), 1);
}

// Each round needs this order: a frame is processed, Reposition starts from that frame at the true
// hand, and the next frame is searched once, after which the tracker is idle again. To follow the
// hand further, Reposition has to be called again.
TEST(PalmTracker, FollowsTheHandOneSearchPerReposition)
{
    scenegen::SceneSetup setup;
    setup.segments = {{scenegen::Script::Wave, 30}};
    setup.jpegQuality = 0;
    setup.person.longSleeves = false;
    setup.distance = 1.7f;   // a hand wide enough to fill half of the model window
    const scenegen::SceneGenerator generator(setup);
    CPalmTracker tracker;
    EXPECT_EQ(tracker.Description(), "PalmTracker");
    ASSERT_EQ(tracker.Init(), RC_OK);
    EXPECT_EQ(tracker.Init(), RC_ALREADY_INITIALIZED);

    // Idle: the slot says not found and not active, and keeps its palms.
    ASSERT_EQ(tracker.ProcessFrame(FrameOf(generator.Render(0), 1)), RC_OK);
    EXPECT_FALSE(tracker.Output().m_found);
    EXPECT_FALSE(tracker.Output().m_wasActive);
    EXPECT_EQ(tracker.Output().m_numPalms, 0);

    int followed = 0;
    for (int t = 4; t < 28; t += 4) {
        SCOPED_TRACE(t);
        const scenegen::Frame now = generator.Render(t);
        const scenegen::Frame next = generator.Render(t + 1);
        // The hand is chosen once per round, the right one if visible and otherwise the left, and
        // the same joint index is read from the next frame's truth. Choosing again there could
        // compare the two different hands.
        const int hand = now.truth.person.joints[kHandRight].visible ? kHandRight : kHandLeft;
        const scenegen::JointTruth& p = now.truth.person.joints[hand];
        // Ids rise through the whole run: t = 4 uses 14, 15 and 16, and t = 8 goes on with 18. A
        // step of t below 3 would make them repeat.
        ASSERT_EQ(tracker.ProcessFrame(FrameOf(now, 10 + t)), RC_OK);
        ASSERT_EQ(tracker.Reposition(CPoint(static_cast<int>(p.x), static_cast<int>(p.y))), RC_OK);
        ASSERT_TRUE(tracker.IsActive());
        ASSERT_EQ(tracker.ProcessFrame(FrameOf(next, 11 + t)), RC_OK);
        EXPECT_FALSE(tracker.IsActive());
        const CPalmTrackerOutput& out = tracker.Output();
        EXPECT_TRUE(out.m_wasActive);
        ASSERT_GE(out.m_numPalms, 1);
        const CMFCandidate& best = *out.m_palms[0];
        const scenegen::JointTruth& q = next.truth.person.joints[hand];
        const float error = std::hypot(best.m_x - q.x, best.m_y - q.y);
        followed += error <= kFoundRadius ? 1 : 0;
        EXPECT_LE(best.m_cost, 9999999);
        // A second palm is optional, but when present it must be a separate place at least 40
        // pixels from the best one, and its cost may be at most twice the best cost.
        if (out.m_numPalms == 2) {
            const CMFCandidate& second = *out.m_palms[1];
            EXPECT_GE(std::hypot(second.m_x - best.m_x, second.m_y - best.m_y), 40.0f);
            EXPECT_LE(second.m_cost, 2 * best.m_cost);
        }
        // A second frame finds the tracker idle.
        ASSERT_EQ(tracker.ProcessFrame(FrameOf(next, 12 + t)), RC_OK);
        EXPECT_FALSE(tracker.Output().m_wasActive);
    }
    // The loop runs for t = 4, 8, 12, 16, 20 and 24, so 6 means that the hand was found within the
    // radius in each round.
    EXPECT_EQ(followed, 6);
}

TEST(PalmTracker, AReposisitionWithoutForegroundLeavesTheTrackerIdle)
{
    scenegen::SceneSetup setup;
    setup.segments = {{scenegen::Script::EmptyRoom, 1}};
    CPalmTracker tracker;
    ASSERT_EQ(tracker.Init(), RC_OK);
    ASSERT_EQ(tracker.ProcessFrame(FrameOf(scenegen::SceneGenerator(setup).Render(0), 1)), RC_OK);
    // Reposition reports RC_OK even though tracking does not start, and the position is still
    // taken over. A caller has to ask IsActive and cannot rely on the return code.
    EXPECT_EQ(tracker.Reposition(CPoint(320, 240)), RC_OK);
    EXPECT_FALSE(tracker.IsActive());
    EXPECT_EQ(tracker.Position().x, 320);
}

namespace {

// Opens the tracker's protected steps to the tests.
class OpenTracker : public CPalmTracker {
public:
    using CPalmTracker::CreateDescMap;
    using CPalmTracker::CreateHistAccum;
    using CPalmTracker::GetColorHistTracking;
    using CPalmTracker::GetHistTracking;
    using CPalmTracker::GetIndicators;
    using CPalmTracker::AreaImages;
    using CPalmTracker::PrepareAreaToTrack;
};

std::shared_ptr<CImageROIRotationData> Rotation(int angle, int cx, int cy)
{
    auto r = std::make_shared<CImageROIRotationData>();
    r->m_imageWidth = 640;
    r->m_imageHeight = 480;
    r->m_angle = angle;
    r->m_centerX = cx;
    r->m_centerY = cy;
    r->m_roiWidth = 182;
    r->m_roiHeight = 182;
    return r;
}

}  // namespace

TEST(PalmTracker, DistanceOverAnyLengthAndMinimumCells)
{
    std::vector<int16_t> a(384, 10), b(384, 13);
    std::vector<int32_t> ca(384, 40), cb(384, 40);
    struct Case {
        int length, minCells, invalidCells, expected;
    };
    // 4 cells of 24 entries 3 apart: trunc(100 * 288 / 16 * 0.03125) = 56.
    for (const Case& c : {Case{96, 8, 0, 56}, Case{96, 9, 0, CPalmTracker::kNoValue}, Case{384, 16, 8, 28},
                          Case{384, 16, 9, CPalmTracker::kNoValue}, Case{100, 8, 0, 56}}) {
        SCOPED_TRACE(c.length * 100 + c.minCells);
        // Restores the counts that the previous case invalidated. Without this, the last case
        // would find its 4 cells still marked -1.
        std::fill(cb.begin(), cb.end(), 40);
        std::fill(cb.begin(), cb.begin() + c.invalidCells * 24, -1);
        EXPECT_EQ(CPalmTracker::CalcDescDist(a.data(), b.data(), ca.data(), cb.data(), c.length, c.minCells),
                  c.expected);
    }
}

TEST(PalmTracker, RotatedCoordinatesAndBack)
{
    int col = 0, row = 0, x = 0, y = 0;
    CPalmTracker::ImageRotateCoords(Rotation(0, 300, 200), 310, 190, col, row);
    EXPECT_EQ(col, 101);
    EXPECT_EQ(row, 81);
    // A quarter turn: the image's +x goes down the area.
    CPalmTracker::ImageRotateCoords(Rotation(90, 300, 200), 310, 200, col, row);
    EXPECT_EQ(col, 91);
    EXPECT_EQ(row, 101);
    for (const int angle : {0, -20, 40, 90}) {
        SCOPED_TRACE(angle);
        const auto r = Rotation(angle, 300, 200);
        CPalmTracker::ImageRotateCoords(r, 341, 167, col, row);
        CPalmTracker::ImageRotateCoordsBackwards(r, col, row, x, y);
        // Both mappings give whole pixels, so a round trip may be off by a little. At 90 degrees
        // (341, 167) goes to about column 124, row 132 before it is mapped back.
        EXPECT_NEAR(x, 341, 2);
        EXPECT_NEAR(y, 167, 2);
        // The rotation samples the source where the backwards mapping says.
        CPalmTracker::ImageRotateCoordsBackwards(r, 120, 60, x, y);
        cv::Mat source(480, 640, CV_8UC1, cv::Scalar(0));
        // The patch of 7 x 7 leaves room for rounding: a sample a pixel beside (x, y) still blends
        // equal values and reads exactly 200.
        cv::rectangle(source, cv::Rect(x - 3, y - 3, 7, 7), cv::Scalar(200), cv::FILLED);
        std::vector<uint8_t> area(182 * 182, 0);
        CPalmTracker::ImageRotate_Int(source.data, r, area.data());
        EXPECT_EQ(area[60 * 182 + 120], 200);
    }
}

TEST(PalmTracker, CellHistogramsAndShiftedIndicators)
{
    OpenTracker tracker;
    ASSERT_EQ(tracker.Init(), RC_OK);
    // A 16 x 16 window of value 48 (all of it in bin 1) beside value 16 (all in bin 0).
    std::vector<uint8_t> channel(64 * 64, 0);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            channel[y * 64 + x] = x < 24 ? 48 : 16;
        }
    }
    std::vector<int32_t> histogram(64 * 64 * 8, 0);
    OpenTracker::CreateHistAccum(histogram.data(), channel.data(), 64, 7, 7, 40, 40);
    std::vector<int16_t> entries(8, 0);
    OpenTracker::GetHistTracking(histogram.data(), entries.data(), 8, 8, 16, 16, 64, 64);
    EXPECT_EQ(entries, (std::vector<int16_t>{0, 2048, 0, 0, 0, 0, 0, 0}));
    // Half the pixels counted: bin 0 = (64 * (0 + 32) - 4096) / 32.
    OpenTracker::GetHistTracking(histogram.data(), entries.data(), 8, 8, 16, 16, 32, 64);
    EXPECT_EQ(entries[0], -64);
    EXPECT_EQ(entries[1], 4096);

    // Whole window: the 8 entries of each cell at the channel's offset; invalid cells get -1.
    std::vector<int32_t> counts(384, 64);
    std::fill(counts.begin() + 24, counts.begin() + 48, -1);
    std::vector<int16_t> descriptor(384, 99);
    // Starting at descriptor + 8 fills the second group of 8 in each cell's 24 entries. In cell 0
    // the 8 x 8 = 64 pixels each give a full share of 32 to bin 1, hence 2048 at entry 9.
    OpenTracker::GetColorHistTracking(histogram.data(), descriptor.data() + 8, 8, 8, 40, 40, counts.data(), 64);
    EXPECT_EQ(descriptor[8 + 1], 2048);                 // cell 0, columns 8..15: value 48
    EXPECT_EQ(descriptor[24 + 8], -1);                  // cell 1 invalid
    EXPECT_EQ(descriptor[2 * 24 + 8], 2048);            // cell 2, columns 24..31: value 16, bin 0
    EXPECT_EQ(descriptor[2 * 24 + 9], 0);
    EXPECT_EQ(descriptor[0], 99);                       // other channels untouched
    EXPECT_EQ(descriptor[16], 99);

    // Indicators count the cells one row and one column further on.
    std::vector<uint8_t> mask(64 * 64, 0);
    for (int y = 9; y <= 16; ++y) {
        for (int x = 9; x <= 16; ++x) {
            mask[y * 64 + x] = 1;
        }
    }
    std::vector<int32_t> integral(64 * 64, 0);
    IntegrateImage(integral.data(), mask.data(), 64, 64);
    // One cell is valid, and its count is repeated over its 24 entries. Had the block been drawn
    // at 8..15, the shifted count would see only 7 * 7 = 49 of its pixels.
    EXPECT_EQ(OpenTracker::GetIndicators(integral.data(), counts.data(), 8, 8, 40, 40, 64), 1);
    EXPECT_EQ(counts[0], 64);
    EXPECT_EQ(counts[23], 64);
    EXPECT_EQ(counts[24], -1);

    // No window with foreground: no value and the best place untouched.
    std::vector<int32_t> empty(182 * 182 * 8, 0);
    const int32_t* hs[3] = {empty.data(), empty.data(), empty.data()};
    int32_t best = 777, unused = 5;
    int bestRow = -1, bestCol = -1;
    EXPECT_FALSE(tracker.CreateDescMap(empty.data(), hs, nullptr, best, unused, bestRow, bestCol, 17, 166, 17, 166, 16,
                                       16, 4, false));
    EXPECT_EQ(best, 777);
    EXPECT_EQ(bestRow, -1);
}

TEST(PalmTracker, AreaToTrackKeepsWhatTouchesTheRectangle)
{
    OpenTracker tracker;
    ASSERT_EQ(tracker.Init(), RC_OK);
    std::vector<uint8_t> first(320 * 240, 0), second(320 * 240, 0);
    first[100 * 320 + 100] = 9;    // inside the rectangle
    second[100 * 320 + 103] = 9;   // joins it once both are dilated
    second[100 * 320 + 200] = 9;   // far away
    CRect rect;
    rect.Set(90, 90, 20, 20, CRect::kOriginAndSize);
    tracker.PrepareAreaToTrack(first.data(), second.data(), rect);
    const auto& images = tracker.AreaImages();
    const auto at = [&](int i, int x, int y) { return int(images[i]->m_data[y * 320 + x]); };
    EXPECT_EQ(at(0, 101, 101), 255);
    EXPECT_EQ(at(0, 102, 100), 0);
    EXPECT_EQ(at(1, 102, 100), 255);
    EXPECT_EQ(at(2, 200, 100), 1);
    EXPECT_EQ(at(3, 201, 99), 255);
    EXPECT_EQ(at(4, 104, 101), 1);
    EXPECT_EQ(at(5, 104, 101), 255);
    EXPECT_EQ(at(4, 200, 100), 0);
    EXPECT_EQ(at(5, 200, 100), 0);
    // The dilated dots cover columns 99..101 and 102..104 in rows 99..101. They touch, so they are
    // kept as one piece of 3 * 6 pixels, while the far dot is dropped.
    EXPECT_EQ(std::count(images[5]->m_data, images[5]->m_data + 320 * 240, 255), 3 * 6);
}
