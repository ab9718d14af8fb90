/*
 * Describes body poses by a few angles and lengths, turns them into capsules and answers whether a
 * point lies in a body. Build works out the joints from a Body, and Pose stores the resulting
 * capsules under a name and category. SPose::Covers is the one inside test, for capsule poses and
 * mask poses alike, and PaintPoseMask samples it once per pixel.
 */
#include "PoseTable.h"

#include <algorithm>
#include <cmath>

namespace brisko::tools {
namespace {

constexpr float kPi = 3.14159265f;

// PoseTable fills this by position, so reordering the fields or inserting one changes the poses
// without a compile error.
struct Body {
    float lean = 0;           // degrees, positive leans to the right
    float leftArm = 20;       // degrees from straight down, outward
    float rightArm = 20;
    float leftElbow = 0;      // extra bend of the forearm, degrees
    float rightElbow = 0;
    float feetApart = 0.12f;  // half distance of the feet
    float hipY = 1.0f;
    float kneeOut = 0.0f;     // knees pushed outward when squatting
};

float Rad(float d) { return d * kPi / 180.0f; }

// Rotates (x, y) about (cx, cy) by -lean (a right lean tips the top to the right).
void Tip(float& x, float& y, float cx, float cy, float lean) {
    // A lean of 18 about (0, 1) takes (0, 1.45) to about (0.14, 1.43), to the right and slightly
    // lower.
    const float a = -Rad(lean), dx = x - cx, dy = y - cy;
    x = cx + dx * std::cos(a) - dy * std::sin(a);
    y = cy + dx * std::sin(a) + dy * std::cos(a);
}

std::vector<SCapsule> Build(const Body& b) {
    std::vector<SCapsule> parts;
    const float hip = b.hipY, shoulder = hip + 0.45f, head = shoulder + 0.25f;
    // The points are passed by value, so Tip turns copies and the caller's untilted joints remain
    // usable for the next part.
    auto upper = [&](float ax, float ay, float bx, float by, float r) {
        Tip(ax, ay, 0, hip, b.lean);
        Tip(bx, by, 0, hip, b.lean);
        parts.push_back({ax, ay, bx, by, r});
    };
    upper(0, hip, 0, shoulder, 0.17f);          // torso
    // Both ends coincide, which makes the head a circle; SegmentDistance handles the zero length.
    upper(0, head, 0, head, 0.12f);             // head
    // Side -1 is the left, at negative x; multiplying by side mirrors one set of formulas for both
    // halves.
    for (int side = -1; side <= 1; side += 2) {
        const float arm = side < 0 ? b.leftArm : b.rightArm;
        const float elbow = side < 0 ? b.leftElbow : b.rightElbow;
        const float sx = 0.2f * side, sy = shoulder - 0.03f;
        const float ex = sx + side * 0.3f * std::sin(Rad(arm)), ey = sy - 0.3f * std::cos(Rad(arm));
        // The elbow bend adds to the arm's angle. With 55 and -110 the forearm points at -55, so
        // the hand comes back inward to the shoulder's x, about 0.34 m below it.
        const float fore = arm + elbow;
        const float hx = ex + side * 0.3f * std::sin(Rad(fore)), hy = ey - 0.3f * std::cos(Rad(fore));
        upper(sx, sy, ex, ey, 0.06f);
        upper(ex, ey, hx, hy, 0.055f);
        // Legs stay on the floor.
        const float px = 0.1f * side, fx = b.feetApart * side;
        // The knee lies halfway between hip and foot, then moves outward. Squat's right knee is at
        // x (0.1 + 0.3) / 2 + 0.18 = 0.38 and y (0.62 + 0.05) / 2 = 0.335. Legs bypass upper, so a
        // lean does not move them.
        const float kx = (px + fx) * 0.5f + b.kneeOut * side, ky = (hip + 0.05f) * 0.5f;
        parts.push_back({px, hip, kx, ky, 0.08f});
        parts.push_back({kx, ky, fx, 0.05f, 0.07f});
    }
    return parts;
}

SPose Pose(const char* name, const char* category, const Body& b) {
    SPose pose;
    pose.name = name;
    pose.category = category;
    pose.parts = Build(b);
    return pose;
}

float SegmentDistance(const SCapsule& c, float x, float y) {
    const float vx = c.bx - c.ax, vy = c.by - c.ay, wx = x - c.ax, wy = y - c.ay;
    const float len = vx * vx + vy * vy;
    // Clamping t keeps the nearest point on the segment, which rounds the capsule's ends; a zero
    // length uses point a and avoids dividing by zero.
    const float t = len > 0.0f ? std::clamp((wx * vx + wy * vy) / len, 0.0f, 1.0f) : 0.0f;
    const float dx = wx - t * vx, dy = wy - t * vy;
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

bool SPose::Covers(float x, float y, float margin) const {
    // A mask takes precedence, and any capsules are then ignored.
    if (!mask.empty()) {
        // Mask pixels stand at ((c - 160) / 80, (240 - r) / 80); each covers half a pixel around it.
        constexpr float kPixels = 80.0f, kHalf = 0.5f / kPixels;
        const float reach = margin + kHalf;
        // Only pixels within reach are visited. For x = 0, y = 1.5 and a margin of 0.02, these are
        // columns 157 to 163 and rows 117 to 123. The clamps keep the index inside the mask, and a
        // point far outside gives an empty range and so false.
        const int32_t c0 = std::max(0, static_cast<int32_t>(std::floor((x - reach) * kPixels + 160.0f)));
        const int32_t c1 = std::min(319, static_cast<int32_t>(std::ceil((x + reach) * kPixels + 160.0f)));
        const int32_t r0 = std::max(0, static_cast<int32_t>(std::floor(240.0f - (y + reach) * kPixels)));
        const int32_t r1 = std::min(239, static_cast<int32_t>(std::ceil(240.0f - (y - reach) * kPixels)));
        for (int32_t r = r0; r <= r1; ++r)
            for (int32_t c = c0; c <= c1; ++c) {
                if (!mask[static_cast<size_t>(r) * 320 + static_cast<size_t>(c)]) continue;
                // The distance runs to the edge of the pixel's square, not its centre, and is zero
                // inside it.
                const float dx = std::max(0.0f, std::abs((static_cast<float>(c) - 160.0f) / kPixels - x) - kHalf);
                const float dy = std::max(0.0f, std::abs((240.0f - static_cast<float>(r)) / kPixels - y) - kHalf);
                if (dx * dx + dy * dy <= margin * margin) return true;
            }
        return false;
    }
    for (const SCapsule& c : parts)
        if (SegmentDistance(c, x, y) <= c.radius + margin) return true;
    return false;
}

const std::vector<SPose>& PoseTable() {
    static const std::vector<SPose> poses = [] {
        std::vector<SPose> p;
        p.push_back(Pose("Stand", "Easy", Body{}));
        p.push_back(Pose("ArmsUp", "Easy", Body{0, 170, 170}));
        p.push_back(Pose("Tee", "Easy", Body{0, 90, 90}));
        p.push_back(Pose("LeftArmUp", "Easy", Body{0, 165, 20}));
        p.push_back(Pose("RightArmUp", "Medium", Body{0, 20, 165}));
        p.push_back(Pose("LeanLeft", "Medium", Body{-18, 40, 40}));
        p.push_back(Pose("LeanRight", "Medium", Body{18, 40, 40}));
        p.push_back(Pose("Squat", "Medium", Body{0, 80, 80, 0, 0, 0.3f, 0.62f, 0.18f}));
        p.push_back(Pose("Star", "Hard", Body{0, 135, 135, 0, 0, 0.55f}));
        p.push_back(Pose("Akimbo", "Hard", Body{0, 55, 55, -110, -110}));
        p.push_back(Pose("Goal", "Hard", Body{0, 95, 95, 80, 80, 0.3f}));
        p.push_back(Pose("Runner", "Hard", Body{8, 150, 35, 0, 60, 0.4f}));
        return p;
    }();
    return poses;
}

const SPose* FindPose(const std::string& name) {
    // Searches the pose table alone, so poses taken from the video are not found here; an unknown
    // name gives null.
    for (const SPose& p : PoseTable())
        if (p.name == name) return &p;
    return nullptr;
}

std::vector<uint8_t> PaintPoseMask(const SPose& pose, int32_t width, int32_t height, float shiftX) {
    std::vector<uint8_t> mask(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    // The scale comes from the height alone, so a 4 m wide frame needs a 4:3 mask: 320 x 240 gives
    // 80 pixels a metre.
    const float ppm = static_cast<float>(height) / kFrameHeightMetres;
    for (int32_t r = 0; r < height; ++r)
        for (int32_t c = 0; c < width; ++c) {
            // Samples the pixel's centre. Subtracting shiftX from the sample point moves the
            // painted body to the right for a positive shift.
            const float x = (static_cast<float>(c) + 0.5f - static_cast<float>(width / 2)) / ppm - shiftX;
            const float y = (static_cast<float>(height - r) - 0.5f) / ppm;
            if (pose.Covers(x, y)) mask[static_cast<size_t>(r) * width + c] = 255;
        }
    return mask;
}

}  // namespace brisko::tools
