// The skeleton palm detector: window sizes, the heat map against a plain reference, the sleeve
// switch and the candidate operations.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/CCalibrationData.h"
#include "framework/kernels/SimdLevel.h"
#include "limbs/CSkeletonPalmDetector.h"
#include "skeleton_framework_testing/VectorBodies.h"
#include "tests/LimbTestFrames.h"

using namespace limbtest;

namespace {

// A textured patch (a grey checker of 3-pixel squares) inside a skin-on-foreground rectangle.
struct PalmScene {
    // The grey plane is 640x480 while the two masks are 320x240, so the rectangle is given in mask
    // coordinates and doubled for the texture. Its right and bottom bounds are exclusive.
    std::vector<uint8_t> gray = std::vector<uint8_t>(640 * 480, 100);
    std::vector<uint8_t> fgd = Flat(0);
    std::vector<uint8_t> skin = Flat(0);
    PalmScene(int x0, int y0, int x1, int y1)
    {
        // A fixed seed gives the same texture on every run, so the detector and the reference see
        // identical pixels.
        std::mt19937 rng(7);
        for (int y = 2 * y0; y < 2 * y1; ++y) {
            for (int x = 2 * x0; x < 2 * x1; ++x) {
                // Dark squares are 40 and light ones 180 to 239, a step of at least 140, which
                // keeps the gradients at the square borders far above the edge threshold of 30.
                gray[y * 640 + x] = ((x / 3 + y / 3) % 2 == 0) ? 40 : static_cast<uint8_t>(180 + rng() % 60);
            }
        }
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                fgd[y * 320 + x] = 255;
                // Values run from 1 to 200 and are never 0, since any non-zero confidence counts
                // as skin.
                skin[y * 320 + x] = static_cast<uint8_t>(1 + (x % 200));
            }
        }
    }
};

// The heat map by its rules, one pixel at a time.
std::vector<int> ReferenceHeat(const PalmScene& s, int w, std::vector<int>* sums = nullptr)
{
    // The mask grows skin-on-foreground by two pixels in each direction. Neighbours outside the
    // map are skipped, so they never add to it.
    std::vector<uint8_t> m(kQvgaPixels, 0);
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            bool any = false;
            for (int dy = -2; dy <= 2; ++dy) {
                for (int dx = -2; dx <= 2; ++dx) {
                    const int yy = y + dy, xx = x + dx;
                    if (yy >= 0 && yy < 240 && xx >= 0 && xx < 320 && s.fgd[yy * 320 + xx] && s.skin[yy * 320 + xx]) {
                        any = true;
                    }
                }
            }
            m[y * 320 + x] = any ? 255 : 0;
        }
    }
    const auto p = [&](int x, int y) { return static_cast<int>(s.gray[y * 640 + x]); };
    std::vector<int> gx(640 * 480, 0), gy(640 * 480, 0);
    for (int y = 1; y <= 478; ++y) {
        for (int x = 1; x <= 638; ++x) {
            // Each mask pixel governs a 2x2 block of the grey plane; where it is 0 both gradients
            // stay 0.
            if (m[(y / 2) * 320 + x / 2] == 0) {
                continue;
            }
            // A 3x3 Sobel difference, taken as an absolute value. It can reach 4 * 255 = 1020,
            // more than a byte holds.
            gx[y * 640 + x] = std::abs(p(x - 1, y - 1) + 2 * p(x - 1, y) + p(x - 1, y + 1) - p(x + 1, y - 1) -
                                       2 * p(x + 1, y) - p(x + 1, y + 1));
            gy[y * 640 + x] = std::abs(p(x - 1, y - 1) + 2 * p(x, y - 1) + p(x + 1, y - 1) - p(x - 1, y + 1) -
                                       2 * p(x, y + 1) - p(x + 1, y + 1));
        }
    }
    std::vector<int> dx(kQvgaPixels, 0), dy(kQvgaPixels, 0);
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (m[y * 320 + x] == 0) {
                continue;
            }
            // Halves the resolution by keeping the strongest of the four gradients in each 2x2
            // block, so a thin line is not averaged away.
            for (int k = 0; k < 4; ++k) {
                const int i = (2 * y + k / 2) * 640 + 2 * x + k % 2;
                dx[y * 320 + x] = std::max(dx[y * 320 + x], gx[i]);
                dy[y * 320 + x] = std::max(dy[y * 320 + x], gy[i]);
            }
        }
    }
    std::vector<int> edge(kQvgaPixels, 0);
    for (int y = 1; y < 239; ++y) {
        for (int x = 1; x < 319; ++x) {
            const int i = y * 320 + x;
            // Thins an edge to one pixel. The test is >= on one side and > on the other, so a
            // plateau keeps only its last pixel: in 50, 50, 20 the first 50 fails and the second
            // passes.
            const bool ex = dx[i] > 30 && dx[i] >= dx[i - 1] && dx[i] > dx[i + 1];
            const bool ey = dy[i] > 30 && dy[i] >= dy[i - 320] && dy[i] > dy[i + 320];
            edge[i] = m[i] != 0 && (ex || ey) ? 1 : 0;
        }
    }
    std::vector<int> heat(kQvgaPixels, 0);
    if (sums) {
        sums->assign(kQvgaPixels, 0);
    }
    // Pixels closer than w to the border keep 0, because their window would leave the map.
    for (int y = w; y < 240 - w; ++y) {
        for (int x = w; x < 320 - w; ++x) {
            int n = 0;
            for (int yy = y - w; yy <= y + w; ++yy) {
                for (int xx = x - w; xx <= x + w; ++xx) {
                    n += edge[yy * 320 + xx];
                }
            }
            // The heat value is the edge count capped at 255 to fit a byte; sums, when asked for,
            // receives the count before the cap.
            heat[y * 320 + x] = std::min(n, 255);
            if (sums) {
                (*sums)[y * 320 + x] = n;
            }
        }
    }
    return heat;
}

std::shared_ptr<CFrameData> SceneFrame(const PalmScene& s, uint32_t id)
{
    auto frame = Frame(id);
    frame->m_fgdMapB = Plane(s.fgd);
    frame->m_skinConfidenceMap = Plane(s.skin);
    // The size must be passed here: Plane defaults to 320x240 and copies no more bytes than the
    // image holds, which would cut the grey plane short.
    frame->m_grayVGA = Plane(s.gray, 640, 480);
    return frame;
}

std::vector<int> Heat(const CImage& image)
{
    return std::vector<int>(image.m_data, image.m_data + kQvgaPixels);
}

} // namespace

TEST(PalmDetector, WindowHalfSizePerDistanceState)
{
    const int expected[] = {6, 7, 9, 10, 12, 14, 17, 20, 23, 28};
    for (int s = -1; s <= 8; ++s) {
        EXPECT_EQ(CSkeletonPalmDetector::WindowHalfSize(s), expected[s + 1]) << s;
    }
}

TEST(PalmDetector, InitClearsEveryBuffer)
{
    CSkeletonPalmDetector detector;
    ASSERT_EQ(detector.Init(), RC_OK);
    ASSERT_NE(detector.GradientX(), nullptr);
    EXPECT_TRUE(std::all_of(detector.GradientX(), detector.GradientX() + 640 * 480, [](uint16_t v) { return v == 0; }));
    EXPECT_TRUE(std::all_of(detector.WindowSums(), detector.WindowSums() + kQvgaPixels, [](int v) { return v == 0; }));
    EXPECT_EQ(detector.Terminate(), RC_OK);
    EXPECT_EQ(detector.GradientX(), nullptr);
    // A second Terminate, with the buffers already gone, must succeed as well.
    EXPECT_EQ(detector.Terminate(), RC_OK);
}

TEST(PalmDetector, HeatMapMatchesItsRulesAtEveryVectorLevel)
{
    vectorbodies::ReportUnreached(vectorbodies::HasAvx512BW(), "ThinEdgeBinary's 32-pixel AVX-512BW body");
    CalibrationScope calibration(true);
    const PalmScene scene(100, 80, 190, 170);
    for (int state : {-1, 3}) {
        std::vector<int> sums;
        const std::vector<int> expected = ReferenceHeat(scene, CSkeletonPalmDetector::WindowHalfSize(state), &sums);
        for (SimdLevel level : {SimdLevel::Sse2, SimdLevel::Avx512}) {
            SimdLevelLimit limit(level);
            CSkeletonPalmDetector detector;
            ASSERT_EQ(detector.Init(), RC_OK);
            auto previous = Frame(1);
            previous->m_currDistanceState = state;
            // This frame carries no planes and its result is not checked. It is there to hand over
            // the distance state, since the window size for frame 2 follows the state of the frame
            // before it.
            detector.ProcessFrame(previous);
            auto frame = SceneFrame(scene, 2);
            ASSERT_EQ(detector.ProcessFrame(frame), RC_OK);
            ASSERT_TRUE(frame->m_palmMap);
            // Both vector levels are held to the same reference, so a vector body that rounds or
            // treats borders differently fails here.
            EXPECT_EQ(Heat(*frame->m_palmMap), expected) << state;
            EXPECT_EQ(std::vector<int>(detector.WindowSums(), detector.WindowSums() + kQvgaPixels), sums);
            EXPECT_EQ(detector.EdgeMap()[120 * 320], 0);
        }
        // Dense edges at w = 12 exceed 255 in a window: the map holds 255.
        if (state == 3) {
            // At w = 12 the window has 25 * 25 = 625 pixels, so a count above 255 is possible.
            // State -1 gives w = 6 and 169 pixels, which can never reach the cap.
            EXPECT_GT(*std::max_element(sums.begin(), sums.end()), 255);
            EXPECT_EQ(*std::max_element(expected.begin(), expected.end()), 255);
        }
    }
}

TEST(PalmDetector, ShortSleevesAndEmptySkin)
{
    const PalmScene scene(100, 80, 190, 170);
    {
        CalibrationScope calibration(false);
        CSkeletonPalmDetector detector;
        ASSERT_EQ(detector.Init(), RC_OK);
        for (int i = 0; i < 3; ++i) {
            // The map is fetched through Output() again on each pass, so the fill goes to
            // whichever plane is the output at that moment.
            std::fill(detector.Output().m_palmMap->m_data, detector.Output().m_palmMap->m_data + kQvgaPixels, 77);
            detector.Process();
        }
        auto frame = SceneFrame(scene, 1);
        ASSERT_EQ(detector.ProcessFrame(frame), RC_OK);
        // With short sleeves the frame still receives a map, but nobody computes it. Pixel 100 is
        // in row 0, where a computed heat map would hold 0, so 77 shows the plane was left alone.
        EXPECT_EQ(frame->m_palmMap->m_data[100], 77);
    }
    {
        CalibrationScope calibration(true);
        PalmScene bare = scene;
        // The foreground stays set; clearing the skin alone must empty the mask, and with it the
        // gradients and the heat map.
        std::fill(bare.skin.begin(), bare.skin.end(), 0);
        CSkeletonPalmDetector detector;
        ASSERT_EQ(detector.Init(), RC_OK);
        auto frame = SceneFrame(bare, 1);
        ASSERT_EQ(detector.ProcessFrame(frame), RC_OK);
        EXPECT_EQ(Heat(*frame->m_palmMap), std::vector<int>(kQvgaPixels, 0));
        EXPECT_TRUE(std::all_of(detector.GradientX(), detector.GradientX() + 640 * 480, [](uint16_t v) { return v == 0; }));
    }
}

TEST(PalmDetector, CalibrationComputesTheHeatMapAtOnce)
{
    CalibrationScope calibration(true);
    const PalmScene scene(100, 80, 190, 170);
    CSkeletonPalmDetector detector;
    ASSERT_EQ(detector.Init(), RC_OK);
    auto frame = SceneFrame(scene, 5);
    EXPECT_EQ(detector.OnSuccessfulCalibration(frame), RC_OK);
    // 9 is the half size that WindowHalfSize gives for state 1; no earlier frame has supplied a
    // state here.
    EXPECT_EQ(Heat(*detector.Output().m_palmMap), ReferenceHeat(scene, 9));
    // Calibration fills the detector's own output but does not attach it to the frame, unlike
    // ProcessFrame.
    EXPECT_FALSE(frame->m_palmMap);
}

TEST(PalmDetector, FilterCandsByValue)
{
    std::vector<PalmCandidate> cands(11);
    std::vector<PalmCandidate> selected(8);
    for (int i = 1; i <= 10; ++i) {
        cands[i].m_point = CPoint(10 * i, 5);
        cands[i].m_value = i <= 3 ? 20 : 10;
    }
    // Entry 0 is not a candidate, so a count of 11 means indices 1 to 10. The points are 10 apart,
    // beyond the distance of 5, so nothing is dropped for closeness: values of 20 and 10 are
    // simply not selected.
    EXPECT_EQ(CSkeletonPalmDetector::FilterCandsByValue(11, cands.data(), selected.data(), 5, false), 0);
    for (int i = 1; i <= 10; ++i) {
        cands[i].m_value = 100 + i;
        cands[i].m_carried = i;
    }
    // Ten candidates qualify but eight are returned, strongest first, from 110 down to 103. The
    // carried field travels with its candidate.
    EXPECT_EQ(CSkeletonPalmDetector::FilterCandsByValue(11, cands.data(), selected.data(), 5, false), 8);
    EXPECT_EQ(selected[0].m_value, 110);
    EXPECT_EQ(selected[0].m_carried, 10);
    EXPECT_EQ(selected[7].m_value, 103);
    // Selection overwrites the value of a chosen candidate with -1 in the input array, so values
    // must be set again before the array is reused.
    EXPECT_EQ(cands[10].m_value, -1);
    // Equal values closer than the distance: the later one is suppressed; ties go to the lower index.
    std::vector<PalmCandidate> pair(4);
    pair[1].m_point = CPoint(0, 0);
    // (3, 4) is exactly 5 away from (0, 0), inside the distance of 6, while (50, 0) is well clear
    // of both.
    pair[2].m_point = CPoint(3, 4);
    pair[3].m_point = CPoint(50, 0);
    pair[1].m_value = pair[2].m_value = pair[3].m_value = 50;
    EXPECT_EQ(CSkeletonPalmDetector::FilterCandsByValue(4, pair.data(), selected.data(), 6, true), 2);
    EXPECT_EQ(selected[0].m_point.x, 0);
    EXPECT_EQ(selected[1].m_point.x, 50);
    // A count of 1 covers only the unused entry 0, so nothing is selected.
    EXPECT_EQ(CSkeletonPalmDetector::FilterCandsByValue(1, pair.data(), selected.data(), 6, true), 0);
}

TEST(PalmDetector, BlobFeaturesAndLabelsOutOfRange)
{
    // A disc of label 1 and a square of label 2; label 7 lies beyond a count of 3.
    const int w = 64, h = 64;
    ImagePtr labels = NewRecordImage(w, h, 8);
    ImagePtr work = NewRecordImage(w, h, 8);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if ((x - 20) * (x - 20) + (y - 20) * (y - 20) <= 100) {
                labels->m_data[y * w + x] = 1;
            } else if (x >= 40 && x < 56 && y >= 40 && y < 56) {
                labels->m_data[y * w + x] = 2;
            } else if (x < 3 && y > 60) {
                labels->m_data[y * w + x] = 7;
            }
        }
    }
    int areas[3] = {};
    CPointf centres[3];
    CSkeletonPalmDetector::FindLabelsCenterOfGravity(labels->m_data, 3, areas, 3, centres, w, h);
    // The disc is symmetric about (20, 20). The square spans 40 to 55, so its centre is 47.5 and
    // its area 16 * 16 = 256.
    EXPECT_NEAR(centres[1].x, 20.0f, 1e-4);
    EXPECT_NEAR(centres[2].y, 47.5f, 1e-4);
    EXPECT_EQ(areas[2], 256);
    std::vector<uint8_t> contourMap(w * h);
    std::vector<ContourPoints> contours(3);
    int counts[3] = {};
    CSkeletonPalmDetector::CreateContourMap(labels, work, contourMap.data(), contours.data(), counts, 3, w, h);
    // The outline of a 16-pixel square has 4 * 16 - 4 = 60 pixels, the corners counted once.
    EXPECT_EQ(counts[2], 60);
    // Label 7 is still drawn in the contour map, but it must not be counted, as counts and
    // contours end at index 2.
    EXPECT_EQ(contourMap[62 * w + 2], 7);
    float circ[9], spread[9], radius[9];
    // Needs the areas and centres from FindLabelsCenterOfGravity and the contours and counts from
    // CreateContourMap, so it comes last.
    CSkeletonPalmDetector::ComputeFeatures(contours.data(), counts, areas, 3, centres, circ, spread, radius, 1);
    // For the square the same formula gives 60 * 0.28209478 / 16, about 1.06.
    EXPECT_NEAR(circ[1], counts[1] * 0.28209478f / std::sqrt(static_cast<float>(areas[1])), 1e-5);
    // The disc's outline keeps a nearly constant distance from its centre, while the square's
    // varies from about 7.5 at the sides to 10.6 at the corners.
    EXPECT_LT(spread[1], spread[2]);
    // The disc's pixels reach 10 from the centre, so the value reported here is twice that.
    EXPECT_EQ(radius[1], 20.0f);
    EXPECT_EQ(circ[0], -1.0f);
    // More labels than the feature arrays hold: the ones from 9 on are ignored.
    std::vector<ContourPoints> many(12);
    int manyCounts[12] = {};
    int manyAreas[12] = {};
    CPointf manyCentres[12];
    CSkeletonPalmDetector::ComputeFeatures(many.data(), manyCounts, manyAreas, 12, manyCentres, circ, spread, radius, 1);
    // Label 8 is the last one that fits. With no contour points and no area it gets -1, as the
    // background label does.
    EXPECT_EQ(circ[8], -1.0f);
    int values[3] = {};
    // The label plane also serves as the value plane, so label 2 must read back 2. Label 7 has no
    // slot in values and has to be skipped.
    CSkeletonPalmDetector::GetLabelsValues(values, labels->m_data, labels->m_data, w, h, 3);
    EXPECT_EQ(values[0], -1);
    EXPECT_EQ(values[2], 2);
}

TEST(PalmDetector, LocalMaximaAndSeeds)
{
    const int w = 20, h = 10;
    std::vector<uint8_t> map(w * h, 0);
    map[2 * w + 2] = 5;
    map[2 * w + 3] = 5;
    map[3 * w + 5] = 6;   // within radius 3 of label 5: removed whole
    map[3 * w + 15] = 6;
    map[8 * w + 10] = 9;
    // (5, 3) is about 2.2 from the label 5 pixel at (3, 2). Label 6 is then erased everywhere,
    // even at (15, 3), while label 9 is far enough from the rest to stay.
    CSkeletonPalmDetector::RemoveCloseLocalMax(map.data(), 3, w, h);
    EXPECT_EQ(map[2 * w + 3], 5);
    EXPECT_EQ(map[3 * w + 5], 0);
    EXPECT_EQ(map[3 * w + 15], 0);
    EXPECT_EQ(map[8 * w + 10], 9);
    PalmCandidate cands[2];
    cands[0].m_point = CPoint(1, 1);
    cands[1].m_point = CPoint(18, 0);
    bool found[3] = {};
    CPoint seeds[2];
    CSkeletonPalmDetector::FindSeedPoints(map.data(), cands, found, 2, seeds, w, h);
    EXPECT_TRUE(found[1]);
    // found is indexed from 1 and seeds from 0. For the candidate at (1, 1) the seed is label 5's
    // pixel in column 3, not the nearer one in column 2.
    EXPECT_EQ(seeds[0].x, 3);
    // The closest pixel left for the candidate at (18, 0) is (10, 8), 8 away in both directions,
    // and that does not count as a match.
    EXPECT_FALSE(found[2]);
}
