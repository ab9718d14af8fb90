// The body points and the silhouette drawn from hand-built skeletons, the resampling and the
// arm depth lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "SkeletonFixtures.h"
#include "tracking/BodyMask.h"

namespace brisko {
namespace {

using tracking_test::SetJoint;
using tracking_test::UprightSkeleton;

// Pixels start at 7, a value that neither the background (0) nor the silhouette (255) uses. A test
// that finds count(0) equal to the whole size after DrawBodyMask has therefore shown that the call
// cleared the buffer itself.
struct Mask {
    Mask(int32_t w, int32_t h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, 7) {}
    // Row by row without padding and without a bounds check: callers keep x and y inside the
    // image.
    uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // Hands out a pointer into pixels, so the Mask must outlive the drawing call.
    SMaskView view() { return SMaskView{pixels.data(), width, height}; }
    size_t count(uint8_t v) const { return static_cast<size_t>(std::count(pixels.begin(), pixels.end(), v)); }
    int32_t width, height;
    std::vector<uint8_t> pixels;
};

// Indexes p directly by joint number, so the caller has to know that the vector is filled; a
// thousandth of a pixel of float error is allowed.
void ExpectPoint(const std::vector<CVector2>& p, int i, float x, float y) {
    EXPECT_NEAR(p[i].x, x, 1e-3f) << "point " << i;
    EXPECT_NEAR(p[i].y, y, 1e-3f) << "point " << i;
}

TEST(BodyOutline, UprightHundredPixelShouldersScaleTheArmsByNineTenths) {
    std::vector<CVector2> p;
    BuildBodyOutlineLimbs(UprightSkeleton(), p, 640, 480);
    // An ASSERT, because the checks below index the vector up to the foot joints.
    ASSERT_EQ(p.size(), 20u);
    ExpectPoint(p, kVyrShoulderCenter, 320, 168);
    // The joint lies at 270, 50 pixels from the centre: 50 x 0.9 = 45, and 320 - 45 = 275.
    ExpectPoint(p, kVyrShoulderLeft, 275, 168);
    ExpectPoint(p, kVyrShoulderRight, 365, 168);
    // (-50, 50) x 0.9 = (-45, 45): shorter than 80, kept.
    ExpectPoint(p, kVyrElbowLeft, 230, 213);
    ExpectPoint(p, kVyrHandLeft, 185, 258);
    ExpectPoint(p, kVyrElbowRight, 410, 213);
    ExpectPoint(p, kVyrHandRight, 455, 258);
    ExpectPoint(p, kVyrHead, 320, 128);
    ExpectPoint(p, kVyrHipCenter, 320, 298);
    ExpectPoint(p, kVyrHipLeft, 293, 298);
    ExpectPoint(p, kVyrHipRight, 347, 298);
    ExpectPoint(p, kVyrKneeLeft, 293, 368);
    ExpectPoint(p, kVyrKneeRight, 347, 368);
    ExpectPoint(p, kVyrFootLeft, 293, 448);
    ExpectPoint(p, kVyrFootRight, 347, 448);
    // These five joints get no outline point and keep (-1, -1), the mark of a point that is not
    // set.
    for (int never : {kVyrSpine, kVyrWristLeft, kVyrWristRight, kVyrAnkleLeft, kVyrAnkleRight})
        ExpectPoint(p, never, -1, -1);
    // At 320 wide everything halves.
    BuildBodyOutlineLimbs(UprightSkeleton(), p, 320, 240);
    // The shoulders are now 50 pixels apart, yet the factor stays 0.9: 230 / 2 = 115 and 213 / 2 =
    // 106.5. A factor taken from absolute pixels would show here.
    ExpectPoint(p, kVyrElbowLeft, 115, 106.5f);
    ExpectPoint(p, kVyrFootRight, 173.5f, 224);
}

TEST(BodyOutline, StretchedArmsAreCutToEightyPixels) {
    _SSkeletonData s = UprightSkeleton();
    SetJoint(s, kVyrElbowLeft, 70.0f / 640.0f, 0.35f);    // 200 px out: 180 scaled, cut to 80
    SetJoint(s, kVyrHandLeft, 0.0f, 0.35f);
    std::vector<CVector2> p;
    BuildBodyOutlineLimbs(s, p, 640, 480);
    // The cut length is laid off from the scaled shoulder, not from the joint: 275 - 80 = 195.
    ExpectPoint(p, kVyrElbowLeft, 195, 168);
    // The forearm is measured between the raw joints (70 to 0) but starts at the elbow already
    // drawn: 195 - 63 = 132.
    ExpectPoint(p, kVyrHandLeft, 132, 168);   // 70 px x 0.9 = 63: kept
}

TEST(BodyOutline, CoincidingShouldersAndBentOverPlayers) {
    _SSkeletonData s = UprightSkeleton();
    // Puts the right shoulder exactly on the left one. The shoulder distance is then zero, which
    // gives no scale, so no point at all is set and the mask comes out empty.
    SetJoint(s, kVyrShoulderRight, 270.0f / 640.0f, 0.35f);
    std::vector<CVector2> p;
    BuildBodyOutlineLimbs(s, p, 640, 480);
    for (const CVector2& point : p) EXPECT_FALSE(IsBodyPointSet(point));
    Mask mask(640, 480);
    DrawBodyMask(mask.pixels.data(), 640, 480, s);
    EXPECT_EQ(mask.count(0), mask.pixels.size());

    _SSkeletonData bent = UprightSkeleton();
    SetJoint(bent, kVyrHipCenter, 0.5f, 0.3f);   // hip above the shoulders
    BuildBodyOutlineLimbs(bent, p, 640, 480);
    // The torso keeps the 130 pixels it has in the upright pose but points upwards: 168 - 130 =
    // 38.
    ExpectPoint(p, kVyrHipCenter, 320, 38);
    EXPECT_TRUE(IsBodyPointSet(p[kVyrHandLeft]));
    for (int leg : {kVyrHipLeft, kVyrHipRight, kVyrKneeLeft, kVyrKneeRight, kVyrFootLeft, kVyrFootRight})
        EXPECT_FALSE(IsBodyPointSet(p[leg]));
    // No disc of an uncomputed leg point reaches into the top-left corner.
    DrawBodyMask(mask.pixels.data(), 640, 480, bent);
    EXPECT_EQ(mask.at(0, 0), 0);
    EXPECT_EQ(mask.at(10, 10), 0);
    // Shows that the rest of the body is still drawn; a blank mask would also pass the two corner
    // checks.
    EXPECT_GT(mask.count(255), 1000u);
}

TEST(BodyMask, UprightSilhouetteAt640And320) {
    struct Case {
        int32_t w, h;
        float s;   // scale from 640
    } cases[] = {{640, 480, 1.0f}, {320, 240, 0.5f}};
    for (const Case& c : cases) {
        Mask mask(c.w, c.h);
        DrawBodyMask(mask.pixels.data(), c.w, c.h, UprightSkeleton());
        // Each pixel must have been written as 0 or 255. A pixel left at the initial 7 makes the
        // sum fall short.
        EXPECT_EQ(mask.count(0) + mask.count(255), mask.pixels.size()) << c.w;
        // Test points are given for 640 x 480 and scaled, then rounded to a pixel: (638, 478)
        // becomes (319, 239), the last pixel of the small mask.
        const auto at = [&](float x, float y) { return mask.at(RoundPixel(x * c.s), RoundPixel(y * c.s)); };
        // Inside: torso, head, hands, feet, knees, the thigh between the legs' tops.
        for (auto [x, y] : {std::pair{320.f, 230.f}, {320.f, 128.f}, {185.f, 258.f}, {455.f, 258.f}, {293.f, 440.f},
                            {347.f, 440.f}, {293.f, 368.f}, {312.f, 300.f}, {320.f, 170.f}})
            EXPECT_EQ(at(x, y), 255) << c.w << " at " << x << "," << y;
        // Outside: corners, above the head, between the legs, beside the arms.
        for (auto [x, y] : {std::pair{0.f, 0.f}, {638.f, 478.f}, {320.f, 300.f}, {320.f, 60.f}, {320.f, 440.f}, {100.f, 200.f},
                            {540.f, 200.f}, {320.f, 470.f}})
            EXPECT_EQ(at(x, y), 0) << c.w << " at " << x << "," << y;
        // Symmetric body, symmetric mask (up to the pixel rounding of the right side).
        size_t left = 0, right = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                (x < c.w / 2 ? left : right) += mask.at(x, y) != 0;
        // The allowance is relative, 3 % of the left count, so it fits both image sizes.
        EXPECT_NEAR(static_cast<double>(left), static_cast<double>(right), 0.03 * static_cast<double>(left));
    }
}

TEST(BodyMask, UnusableSkeletonLeavesTheMaskAndLinesEmpty) {
    _SSkeletonData s = UprightSkeleton();
    s.trackingState = KV_SKELETON_NOT_TRACKED;
    // Both tests have to fail here: the end of this test shows that an untracked skeleton with its
    // hip below the shoulders still counts as usable.
    SetJoint(s, kVyrHipCenter, 0.5f, 0.2f);   // hip above the shoulders: the second test fails too
    EXPECT_FALSE(IsSkeletonUsable(s));
    Mask mask(640, 480);
    DrawBodyMask(mask.pixels.data(), 640, 480, s);
    EXPECT_EQ(mask.count(0), mask.pixels.size());
    Mask game(320, 240);
    std::fill(game.pixels.begin(), game.pixels.end(), 0);
    // 0.5 is a depth that gives a line on a usable skeleton, so the empty result comes from the
    // skeleton and not from the depths.
    for (int j : {kVyrElbowLeft, kVyrHandLeft}) s.joints[j].z = 0.5f;
    DrawArmDepthLines(game.view(), s);
    EXPECT_EQ(game.count(0), game.pixels.size());
    // An untracked skeleton whose right shoulder is above the hip is usable.
    SetJoint(s, kVyrHipCenter, 0.5f, 0.75f);
    EXPECT_TRUE(IsSkeletonUsable(s));
}

TEST(BodyMask, ArmLinesGreyFollowsTheEndJointDepth) {
    struct Case {
        float z;
        int grey;   // -1: no line
    } cases[] = {{0.4f, 155}, {1.0f, 5}, {0.0f, 255}, {1.2f, -1}, {-0.1f, -1}};
    for (const Case& c : cases) {
        _SSkeletonData s = UprightSkeleton();
        s.joints[kVyrElbowLeft].z = c.z;
        Mask game(320, 240);
        std::fill(game.pixels.begin(), game.pixels.end(), 0);
        DrawArmDepthLines(game.view(), s);
        if (c.grey < 0) {
            EXPECT_EQ(game.count(0), game.pixels.size()) << c.z;
            // Leaves before the casts below, where -1 would turn into the valid grey 255.
            continue;
        }
        // Left shoulder (137.5, 84) -> elbow (115, 106.5): one pixel a step, both ends rounded.
        EXPECT_EQ(game.at(138, 84), c.grey) << c.z;
        EXPECT_EQ(game.at(115, 107), c.grey) << c.z;
        // From (138, 84) to (115, 107) is 23 steps on both axes, so 24 pixels with both ends. The
        // next check shows that no other arm bone left a line.
        EXPECT_EQ(game.count(static_cast<uint8_t>(c.grey)), 24u) << c.z;
        EXPECT_EQ(game.count(0) + 24u, game.pixels.size()) << c.z;
    }
}

TEST(BodyMask, ResamplingTakesEverySecondPixelAndStaysInsideOtherAspects) {
    Mask source(640, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) source.pixels[static_cast<size_t>(y) * 640 + x] = static_cast<uint8_t>(x * 7 + y * 13);
    Mask half(320, 240);
    ResampleMaskNearest(source.pixels.data(), 640, 480, half.pixels.data(), 320, 240);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) ASSERT_EQ(half.at(x, y), source.at(2 * x, 2 * y)) << x << "," << y;
    // 16:9 and 1:1 game sizes read inside the 640-wide source; the last column is the source's.
    for (auto [w, h] : {std::pair{320, 180}, {100, 100}, {1280, 720}}) {
        Mask out(w, h);
        ResampleMaskNearest(source.pixels.data(), 640, 480, out.pixels.data(), w, h);
        // For w = 100 this is 99 x 6.4 + 0.5, column 634. For w = 1280 it is 1279 x 0.5 + 0.5 =
        // 640, one past the row, which is why the clamp to 639 is needed.
        const int lastColumn = std::min(static_cast<int>(static_cast<float>(w - 1) * (640.0f / w) + 0.5f), 639);
        EXPECT_EQ(out.at(w - 1, 0), source.at(lastColumn, 0)) << w << "x" << h;
    }
}

TEST(BodyMask, ThickSegmentsAndPolygons) {
    Mask mask(64, 64);
    std::fill(mask.pixels.begin(), mask.pixels.end(), 0);
    FillThickSegment(mask.view(), 200, 10.0f, 20.0f, 20.0f, 20.0f, 20.0f);   // zero length: nothing
    EXPECT_EQ(mask.count(0), mask.pixels.size());
    FillThickSegment(mask.view(), 200, 10.0f, 10.0f, 30.0f, 50.0f, 30.0f);
    EXPECT_EQ(mask.at(30, 30), 200);
    // The segment is 10 thick around row 30: 4 rows off is still inside, 10 rows off is not, and
    // nothing is drawn 5 pixels before its start.
    EXPECT_EQ(mask.at(30, 26), 200);
    EXPECT_EQ(mask.at(30, 20), 0);
    EXPECT_EQ(mask.at(5, 30), 0);
    std::fill(mask.pixels.begin(), mask.pixels.end(), 0);
    FillPolygonFromPoints(9, mask.view(), {{2.0f, 2.0f}, {12.4f, 2.0f}, {12.4f, 12.0f}, {2.0f, 12.0f}});
    EXPECT_EQ(mask.at(7, 7), 9);
    // The corner at 12.4 fills pixel 12 and leaves 13 empty; the border pixels belong to the
    // polygon.
    EXPECT_EQ(mask.at(12, 12), 9);
    EXPECT_EQ(mask.at(13, 7), 0);
}

}  // namespace
}  // namespace brisko
