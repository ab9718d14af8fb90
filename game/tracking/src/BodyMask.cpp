/*
 * Draws a stylised human figure from a webcam skeleton into 8-bit masks, 255 on a background of 0.
 * DrawGameMask shifts a copy of the skeleton, draws the camera-size mask, resamples it to the
 * game's size and adds the arm depth lines last. The figure's proportions follow the mask width
 * rather than the person: BuildBodyOutlineLimbs takes mainly directions and relative arm lengths
 * from the joints, and DrawBodyShape fills the result. Points start at (-1, -1) as unset, and the
 * segment and disc helpers test for that before drawing.
 */
#include "tracking/BodyMask.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Both settings must precede the include to take effect: the first drops CImg's window support and
// the system libraries it needs, the second keeps its error messages quiet.
#define cimg_display 0
#define cimg_verbosity 0
#include <CImg.h>

#include "tracking/VyrSkeleton.h"

namespace brisko {

namespace {

using Image = cimg_library::CImg<uint8_t>;

// The final true makes the image share the buffer instead of copying it, so drawing lands directly
// in the caller's mask, which must outlive the image.
Image ViewOf(const SMaskView& view) {
    return Image(view.pixels, static_cast<unsigned>(view.width), static_cast<unsigned>(view.height), 1, 1, true);
}

CVector2 Add(const CVector2& a, const CVector2& b) { return {a.x + b.x, a.y + b.y}; }
CVector2 Scale(const CVector2& a, float k) { return {a.x * k, a.y * k}; }
CVector2 Mid(const CVector2& a, const CVector2& b) { return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f}; }

// Coinciding points give a zero vector, so a point placed along it stays at its starting point
// instead of becoming NaN.
CVector2 Direction(const CVector2& from, const CVector2& to) {
    const CVector2 d = to - from;
    const float length = d.Length();
    return length > 0.0f ? Scale(d, 1.0f / length) : CVector2(0.0f, 0.0f);
}

// k times the joint difference, shortened to limit when longer.
CVector2 ClampedSegment(const CVector2& difference, float k, float limit) {
    CVector2 s = Scale(difference, k);
    const float length = s.Length();
    if (length > limit) s = Scale(s, limit / length);
    return s;
}

void FillPolygon(Image& image, uint8_t value, const CVector2* points, int count) {
    // draw_polygon expects one column per corner, with x in row 0 and y in row 1.
    cimg_library::CImg<int> corners(static_cast<unsigned>(count), 2);
    for (int i = 0; i < count; ++i) {
        corners(i, 0) = RoundPixel(points[i].x);
        corners(i, 1) = RoundPixel(points[i].y);
    }
    image.draw_polygon(corners, &value, 1.0f);
}

void ThickSegment(Image& image, uint8_t value, float w, const CVector2& a, const CVector2& b) {
    if (!IsBodyPointSet(a) || !IsBodyPointSet(b)) return;
    const float length = (b - a).Length();
    // A zero-length segment has no direction: nothing to fill.
    if (!(length > 0.0f)) return;
    // The segment's direction turned a quarter turn and cut to half the width. From (10, 10) to
    // (30, 10) with w = 6 it is (0, 3), giving the corners (10, 13), (10, 7), (30, 7) and (30,
    // 13). They run round the rectangle, so its edges do not cross.
    const CVector2 o = Scale(CVector2(-(b.y - a.y), b.x - a.x), (w * 0.5f) / length);
    const CVector2 quad[4] = {Add(a, o), a - o, b - o, Add(b, o)};
    FillPolygon(image, value, quad, 4);
}

void Disc(Image& image, uint8_t value, const CVector2& centre, int radius) {
    if (!IsBodyPointSet(centre)) return;
    image.draw_circle(RoundPixel(centre.x), RoundPixel(centre.y), radius, &value, 1.0f);
}

}  // namespace

void BuildBodyOutlineLimbs(const _SSkeletonData& skeleton, std::vector<CVector2>& P, int32_t width, int32_t height) {
    // Only added entries get the unset value, so pass an empty vector; points already in it would
    // survive the early returns below.
    P.resize(kVyrJointCount, CVector2(-1.0f, -1.0f));
    const float W = static_cast<float>(width), H = static_cast<float>(height);
    const auto J = [&](int i) { return CVector2(W * skeleton.joints[i].u, H * skeleton.joints[i].v); };
    // Body lengths are written in pixels of a 640-wide image and scaled by width alone, so another
    // aspect ratio does not stretch the figure. At width 320 the 45-pixel half shoulder becomes
    // 22.5.
    const float h = W / 640.0f;
    const float shoulderWidth = (J(kVyrShoulderRight) - J(kVyrShoulderLeft)).Length();
    // Without a shoulder width there is no scale for the arms, and k below would divide by zero.
    // All added points stay unset.
    if (shoulderWidth <= 0.0f) return;
    const CVector2 M = Mid(J(kVyrShoulderLeft), J(kVyrShoulderRight));
    P[kVyrShoulderCenter] = M;
    P[kVyrShoulderLeft] = Add(M, Scale(Direction(M, J(kVyrShoulderLeft)), 45.0f * h));
    P[kVyrShoulderRight] = Add(M, Scale(Direction(M, J(kVyrShoulderRight)), 45.0f * h));
    // Scales the measured shoulder width to the drawn one, twice 45 h. With shoulders 180 pixels
    // apart at width 640, k is 0.5: an upper arm of 140 pixels becomes 70, while one of 200 would
    // become 100 and is cut to 80. Each arm point hangs on the previous drawn one, so shoulders
    // come before elbows and elbows before hands.
    const float k = 90.0f * h / shoulderWidth;
    const float limit = 80.0f * h;
    P[kVyrElbowLeft] = Add(P[kVyrShoulderLeft], ClampedSegment(J(kVyrElbowLeft) - J(kVyrShoulderLeft), k, limit));
    P[kVyrElbowRight] =
        Add(P[kVyrShoulderRight], ClampedSegment(J(kVyrElbowRight) - J(kVyrShoulderRight), k, limit));
    P[kVyrHandLeft] = Add(P[kVyrElbowLeft], ClampedSegment(J(kVyrHandLeft) - J(kVyrElbowLeft), k, limit));
    P[kVyrHandRight] = Add(P[kVyrElbowRight], ClampedSegment(J(kVyrHandRight) - J(kVyrElbowRight), k, limit));
    P[kVyrHead] = Add(M, Scale(Direction(M, J(kVyrHead)), 40.0f * h));
    P[kVyrHipCenter] = Add(M, Scale(Direction(M, J(kVyrHipCenter)), 130.0f * h));
    const CVector2 t = Direction(P[kVyrShoulderCenter], P[kVyrHipCenter]);
    // Image y grows downwards, so this requires the hip centre below the shoulders. Otherwise
    // hips, knees and feet stay unset and no legs are drawn.
    if (!(t.y > 0.0f)) return;
    // The hips lie at right angles to the spine. An upright body has t = (0, 1), which puts them
    // 27 h to either side of the hip centre.
    P[kVyrHipLeft] = Add(P[kVyrHipCenter], Scale(CVector2(-t.y, t.x), 27.0f * h));
    P[kVyrHipRight] = Add(P[kVyrHipCenter], Scale(CVector2(t.y, -t.x), 27.0f * h));
    // The legs hang straight down with fixed lengths; the measured knees and feet are not used.
    P[kVyrKneeLeft] = Add(P[kVyrHipLeft], CVector2(0.0f, 70.0f * h));
    P[kVyrKneeRight] = Add(P[kVyrHipRight], CVector2(0.0f, 70.0f * h));
    P[kVyrFootLeft] = Add(P[kVyrKneeLeft], CVector2(0.0f, 80.0f * h));
    P[kVyrFootRight] = Add(P[kVyrKneeRight], CVector2(0.0f, 80.0f * h));
}

void DrawBodyMask(uint8_t* mask, int32_t width, int32_t height, const _SSkeletonData& skeleton) {
    if (!mask || width < 1 || height < 1) return;
    // Cleared before the usability test, so an unusable skeleton leaves an empty mask rather than
    // the previous figure.
    std::memset(mask, 0, static_cast<size_t>(width) * static_cast<size_t>(height));
    if (!IsSkeletonUsable(skeleton)) return;
    std::vector<CVector2> points;
    BuildBodyOutlineLimbs(skeleton, points, width, height);
    DrawBodyShape(SMaskView{mask, width, height}, points);
}

void DrawBodyShape(const SMaskView& view, const std::vector<CVector2>& points) {
    if (!view.pixels || view.width < 1 || view.height < 1 || points.size() < kVyrJointCount) return;
    Image image = ViewOf(view);
    const uint8_t v = 255;
    const CVector2* P = points.data();
    const float W = static_cast<float>(view.width);
    const bool shouldersSet = IsBodyPointSet(P[kVyrShoulderLeft]) && IsBodyPointSet(P[kVyrShoulderRight]);
    const CVector2 M = shouldersSet ? Mid(P[kVyrShoulderLeft], P[kVyrShoulderRight]) : CVector2(-1.0f, -1.0f);
    // 30 pixels at width 640.
    const float limb = W * 0.046875f;
    const bool hipsSet = IsBodyPointSet(P[kVyrHipLeft]) && IsBodyPointSet(P[kVyrHipRight]);
    const float hipWidth = hipsSet ? (P[kVyrHipLeft] - P[kVyrHipRight]).Length() : 0.0f;
    // Adding one limb width brings the torso's sides out to the outer edges of the thighs, whose
    // centre lines start at the hips: 54 + 30 = 84 pixels for an upright body at width 640. With
    // unset hips it is just one limb wide.
    const float torso = hipWidth + limb;

    ThickSegment(image, v, limb, M, P[kVyrShoulderRight]);
    ThickSegment(image, v, limb, P[kVyrShoulderLeft], P[kVyrElbowLeft]);
    ThickSegment(image, v, limb, P[kVyrElbowLeft], P[kVyrHandLeft]);
    ThickSegment(image, v, limb, P[kVyrShoulderRight], P[kVyrElbowRight]);
    ThickSegment(image, v, limb, P[kVyrElbowRight], P[kVyrHandRight]);
    ThickSegment(image, v, torso, M, P[kVyrHipCenter]);

    if (shouldersSet && IsBodyPointSet(P[kVyrHead])) {
        const CVector2 u = Direction(M, P[kVyrHead]);
        const float headRadius = 0.35f * torso;
        // Places the head so that it overlaps the shoulder bar. At width 640 with a torso of 84
        // the radius is 29.4 and the centre 41.46 from M, so the head's near edge is 12.06 away,
        // inside the bar's half width of 15.
        const CVector2 C = Add(M, Scale(u, 0.9f * headRadius + limb / 2.0f));
        image.draw_ellipse(RoundPixel(C.x), RoundPixel(C.y), headRadius, headRadius, 0.0f, &v, 1.0f);
        const float shoulderSpan = (P[kVyrShoulderLeft] - P[kVyrShoulderRight]).Length();
        // Raising the middle towards the head by a tenth of the shoulder span makes the two
        // segments slope down to the shoulders.
        const CVector2 N = Add(M, Scale(u, 0.1f * shoulderSpan));
        ThickSegment(image, v, limb, P[kVyrShoulderLeft], N);
        ThickSegment(image, v, limb, N, P[kVyrShoulderRight]);
    }

    // Half a limb width, rounded, so the discs round off the segments' square ends and close the
    // wedge left open at a bent elbow.
    const int jointRadius = static_cast<int>(limb / 2.0f + 0.5f);
    for (int i : {kVyrShoulderLeft, kVyrShoulderRight, kVyrElbowLeft, kVyrElbowRight, kVyrHandLeft, kVyrHandRight})
        Disc(image, v, P[i], jointRadius);

    // Without a usable hip centre and both hips the figure ends at the torso.
    if (!(P[kVyrHipCenter].x > 0.0f && P[kVyrHipCenter].y > 0.0f) || !hipsSet) return;
    ThickSegment(image, v, limb, P[kVyrHipLeft], P[kVyrKneeLeft]);
    ThickSegment(image, v, limb, P[kVyrHipRight], P[kVyrKneeRight]);
    ThickSegment(image, v, limb, P[kVyrKneeLeft], P[kVyrFootLeft]);
    ThickSegment(image, v, limb, P[kVyrKneeRight], P[kVyrFootRight]);
    for (int i : {kVyrHipLeft, kVyrHipRight, kVyrKneeLeft, kVyrKneeRight}) Disc(image, v, P[i], jointRadius);
    if (!IsBodyPointSet(P[kVyrKneeLeft]) || !IsBodyPointSet(P[kVyrKneeRight])) return;
    const CVector2 hipLine = P[kVyrHipLeft] - P[kVyrHipRight];
    // The hip line turned a quarter turn and doubled; dividing by the hip width leaves a length of
    // 2 pixels at any mask size. Upright hips 54 apart give (0, -108), then (0, -2), a small shift
    // upwards into the torso.
    CVector2 F(-2.0f * hipLine.y, 2.0f * hipLine.x);
    // Coinciding hips leave the offset unnormalised (zero) rather than dividing by zero.
    if (hipWidth > 0.0f) F = Scale(F, 1.0f / hipWidth);
    const CVector2 A = Add(F, Mid(P[kVyrHipLeft], P[kVyrHipRight]));
    // Each triangle joins a hip, a point 60 per cent down its thigh and the middle of the hips,
    // filling the corner between thigh and torso. For a 70-pixel thigh that point is 42 pixels
    // down.
    const CVector2 left[3] = {Add(P[kVyrHipLeft], F),
                              Add(Add(P[kVyrHipLeft], F), Scale(P[kVyrKneeLeft] - P[kVyrHipLeft], 0.6f)), A};
    const CVector2 right[3] = {Add(P[kVyrHipRight], F),
                               Add(Add(P[kVyrHipRight], F), Scale(P[kVyrKneeRight] - P[kVyrHipRight], 0.6f)),
                               Add(A, F)};
    FillPolygon(image, v, left, 3);
    FillPolygon(image, v, right, 3);
}

void FillThickSegment(const SMaskView& view, uint8_t value, float thickness, float x0, float y0, float x1,
                      float y1) {
    if (!view.pixels || view.width < 1 || view.height < 1) return;
    Image image = ViewOf(view);
    ThickSegment(image, value, thickness, CVector2(x0, y0), CVector2(x1, y1));
}

void FillPolygonFromPoints(uint8_t value, const SMaskView& view, const std::vector<CVector2>& points) {
    if (!view.pixels || view.width < 1 || view.height < 1 || points.empty()) return;
    Image image = ViewOf(view);
    FillPolygon(image, value, points.data(), static_cast<int>(points.size()));
}

void ResampleMaskNearest(const uint8_t* source, int32_t sourceWidth, int32_t sourceHeight, uint8_t* destination,
                         int32_t destinationWidth, int32_t destinationHeight) {
    if (!source || !destination || sourceWidth < 1 || sourceHeight < 1 || destinationWidth < 1 ||
        destinationHeight < 1)
        return;
    // One ratio per axis: a game size of another aspect would otherwise read past the source rows.
    const float rx = static_cast<float>(sourceWidth) / static_cast<float>(destinationWidth);
    const float ry = static_cast<float>(sourceHeight) / static_cast<float>(destinationHeight);
    // The source column for each x is the same in every row, so it is worked out once.
    std::vector<int32_t> columns(static_cast<size_t>(destinationWidth));
    for (int32_t x = 0; x < destinationWidth; ++x)
        columns[x] = std::min(static_cast<int32_t>(static_cast<float>(x) * rx + 0.5f), sourceWidth - 1);
    for (int32_t y = 0; y < destinationHeight; ++y) {
        // Rounds to the nearest row and clamps, because enlarging can round past the end: 2 source
        // rows to 4 gives 0, 1, 1 and 2, and the 2 is held at 1.
        const int32_t row = std::min(static_cast<int32_t>(static_cast<float>(y) * ry + 0.5f), sourceHeight - 1);
        const uint8_t* in = source + static_cast<size_t>(row) * sourceWidth;
        uint8_t* out = destination + static_cast<size_t>(y) * destinationWidth;
        for (int32_t x = 0; x < destinationWidth; ++x) out[x] = in[columns[x]];
    }
}

// Draws over what the mask already holds and does not clear it. The limbs are rebuilt at this
// mask's own size instead of being scaled from the camera mask.
void DrawArmDepthLines(const SMaskView& view, const _SSkeletonData& skeleton) {
    if (!view.pixels || view.width < 1 || view.height < 1 || !IsSkeletonUsable(skeleton)) return;
    std::vector<CVector2> P;
    BuildBodyOutlineLimbs(skeleton, P, view.width, view.height);
    Image image = ViewOf(view);
    // Start joint, end joint and the joint whose z sets the grey, which is the segment's far end.
    static const int kSegments[4][3] = {{kVyrShoulderLeft, kVyrElbowLeft, kVyrElbowLeft},
                                        {kVyrElbowLeft, kVyrHandLeft, kVyrHandLeft},
                                        {kVyrShoulderRight, kVyrElbowRight, kVyrElbowRight},
                                        {kVyrElbowRight, kVyrHandRight, kVyrHandRight}};
    for (const auto& s : kSegments) {
        const float z = skeleton.joints[s[2]].z;
        // Written so that a NaN depth is skipped too, along with values outside 0 to 1.
        if (!(z >= 0.0f && z <= 1.0f)) continue;
        if (!IsBodyPointSet(P[s[0]]) || !IsBodyPointSet(P[s[1]])) continue;
        const float depth = std::clamp(250.0f * z, 0.0f, 250.0f);
        // Larger z gives a darker line: 0 gives 255, 0.5 gives 130 and 1 gives 5. The result never
        // reaches 0, so a line stays distinct from the background.
        const uint8_t grey = static_cast<uint8_t>(static_cast<int>(255.0f - depth));
        image.draw_line(RoundPixel(P[s[0]].x), RoundPixel(P[s[0]].y), RoundPixel(P[s[1]].x), RoundPixel(P[s[1]].y),
                        &grey, 1.0f);
    }
}

void DrawGameMask(const _SSkeletonData& skeleton, float shoulderOffset, const SMaskView& camera, const SMaskView& game) {
    // The shift goes into a copy, leaving the caller's skeleton as it was, and both drawing steps
    // use that copy so that the lines match the body.
    _SSkeletonData moved = skeleton;
    OffsetSkeletonJointsY(moved, shoulderOffset);
    DrawBodyMask(camera.pixels, camera.width, camera.height, moved);
    if (!game.pixels) return;
    // Overwrites the whole game mask, so the depth lines have to be drawn after it.
    ResampleMaskNearest(camera.pixels, camera.width, camera.height, game.pixels, game.width, game.height);
    DrawArmDepthLines(game, moved);
}

}  // namespace brisko
