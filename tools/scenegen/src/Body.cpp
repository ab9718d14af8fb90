/*
 * Turns a scripted scene into joint positions, frame by frame. PoseAt walks the segments to find
 * the one that holds the frame and hands the local time to ScriptPose, which maps it to a body
 * position, a lean, a leg swing and arm angles. JointsOf then builds the skeleton from that pose,
 * with ArmJoints working out each arm from its shoulder. Nothing is kept between calls, so frames
 * may be asked for in any order and the same setup gives the same joints.
 */
#include "Body.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace scenegen {

namespace {

float Deg(float d) { return d * std::numbers::pi_v<float> / 180.0f; }

// The arguments come as elevation, elbow, forward, while ArmPose stores elevation, forward, elbow,
// so a call such as Arm(25, -125, 50) bends the elbow by -125 and swings the arm 50 degrees
// forward.
ArmPose Arm(float elevation, float elbow, float forward = 0.0f) { return {elevation, forward, elbow}; }

// Pose of one script at local frame t of a segment of n frames.
Pose ScriptPose(Script script, int t, int n, float distance, uint32_t seed)
{
    Pose p;
    p.present = true;
    p.z = distance;
    p.left = Arm(12, 6);
    p.right = Arm(12, 6);
    // Dividing by n - 1 lets s reach exactly 1 on the last frame; a segment of one frame goes
    // straight to its end state.
    const float s = n > 1 ? static_cast<float>(t) / static_cast<float>(n - 1) : 1.0f;
    const float phase = static_cast<float>(seed % 7) * 0.3f;
    switch (script) {
    case Script::EmptyRoom:
        p.present = false;
        break;
    case Script::Enter:
        p.x = -1.9f + 1.9f * s;
        p.stride = std::sin(static_cast<float>(t) * 0.45f);
        break;
    case Script::Leave:
        p.x = 1.95f * s;
        p.stride = std::sin(static_cast<float>(t) * 0.45f);
        break;
    case Script::HoldPsi:
    case Script::SecondPerson:
        // With elevation 90 the upper arm is level, and the elbow turn of 90 brings the forearm to
        // 180, straight up.
        p.left = Arm(90, 90);
        p.right = Arm(90, 90);
        break;
    case Script::HoldT:
        p.left = Arm(90, 0);
        p.right = Arm(90, 0);
        break;
    case Script::HoldPhi:
        // A negative elbow turns the forearm back towards the body: 38 - 88 = -50 degrees, so it
        // runs inward and down to the hip.
        p.left = Arm(38, -88);
        p.right = Arm(38, -88);
        break;
    case Script::SwayAuto:
        // Whole periods, so the next segment starts where this one began.
        p.x = 0.12f * std::sin(2.0f * std::numbers::pi_v<float> * static_cast<float>(t) / static_cast<float>(std::max(n, 2)));
        p.lean = 4.0f * std::sin(2.0f * std::numbers::pi_v<float> * static_cast<float>(t) / static_cast<float>(std::max(n, 2)) + phase);
        break;
    case Script::Wave:
        p.left = Arm(80, 90 + 35 * std::sin(2.0f * std::numbers::pi_v<float> * static_cast<float>(t) / 18.0f));
        break;
    case Script::Reach: {
        const float a = std::sin(2.0f * std::numbers::pi_v<float> * static_cast<float>(t) / 50.0f + phase);
        const float b = std::cos(2.0f * std::numbers::pi_v<float> * static_cast<float>(t) / 70.0f);
        p.left = Arm(70 + 55 * a, 10, 35 * (1 + b));
        p.right = Arm(110 - 50 * b, 15, 30 * (1 - a));
        break;
    }
    case Script::ArmsAcross:
        p.left = Arm(25, -125, 50);
        p.right = Arm(25, -135, 55);
        break;
    case Script::SideSteps:
        p.x = 0.5f * std::sin(2.0f * std::numbers::pi_v<float> * static_cast<float>(t) / static_cast<float>(std::max(n, 2)));
        p.stride = 0.6f * std::sin(2.0f * std::numbers::pi_v<float> * static_cast<float>(t) / 20.0f);
        break;
    case Script::Point: {
        // The right arm straight, from just above the horizontal (the cursor at the right edge) up
        // to near upright (along the top edge), 4 s a sweep; the body sways and steps, the left
        // arm waves and reaches.
        const float two = 2.0f * std::numbers::pi_v<float>;
        const float ft = static_cast<float>(t);
        p.right = Arm(130.0f - 30.0f * std::cos(two * ft / 120.0f), 0);
        p.x = 0.08f * std::sin(two * ft / 450.0f);
        p.lean = 3.0f * std::sin(two * ft / 150.0f + phase);
        // The clamped slow sine lets the feet step for the first 150 frames of every 300 and keeps
        // them still for the rest.
        p.stride = 0.3f * std::sin(two * ft / 40.0f) * std::max(0.0f, std::sin(two * ft / 300.0f));
        p.left = Arm(70.0f + 40.0f * std::sin(two * ft / 90.0f), 60.0f + 40.0f * std::sin(two * ft / 37.0f),
                     20.0f * (1.0f + std::cos(two * ft / 70.0f)));
        break;
    }
    case Script::Hold:
        break;
    case Script::NearFar:
        // Starts at the set distance, comes 0.9 m nearer after a quarter of the segment and is 0.9
        // m farther away after three quarters.
        p.z = distance - 0.9f * std::sin(2.0f * std::numbers::pi_v<float> * static_cast<float>(t) / static_cast<float>(n > 1 ? n : 2));
        p.stride = 0.4f * std::sin(static_cast<float>(t) * 0.4f);
        break;
    }
    return p;
}

Vec3 Add(Vec3 a, float x, float y, float z) { return {a.x + x, a.y + y, a.z + z}; }

// Upper arm and forearm of one side; sign -1 for the image-left arm.
void ArmJoints(const ArmPose& arm, float sign, float scale, Vec3 shoulder, Vec3& elbow, Vec3& wrist, Vec3& hand)
{
    const float a = Deg(arm.elevation);
    const float f = Deg(arm.forward);
    const float upper = 0.29f * scale;
    const float fore = 0.25f * scale;
    elbow = Add(shoulder, sign * std::sin(a) * std::cos(f) * upper, -std::cos(a) * std::cos(f) * upper,
                -std::sin(f) * upper);
    // The elbow turn adds to the elevation, while the forward angle is shared, so upper arm and
    // forearm tilt towards the camera together. The hand carries on 0.08 m in the forearm's
    // direction.
    const float a2 = a + Deg(arm.elbow);
    const Vec3 dir{sign * std::sin(a2) * std::cos(f), -std::cos(a2) * std::cos(f), -std::sin(f)};
    wrist = Add(elbow, dir.x * fore, dir.y * fore, dir.z * fore);
    hand = Add(wrist, dir.x * 0.08f * scale, dir.y * 0.08f * scale, dir.z * 0.08f * scale);
}

} // namespace

// Finds the segment by adding up lengths until the frame falls inside one. A frame past the last
// segment gives a default Pose, whose present is false, and so does the second person in every
// script but SecondPerson.
Pose PoseAt(const SceneSetup& setup, int frame, bool second)
{
    int start = 0;
    int pointing = 0;   // where the run of Point segments that goes on began: they play as one
    const Segment* previous = nullptr;
    for (const Segment& seg : setup.segments) {
        if (seg.script == Script::Point && !(previous && previous->script == Script::Point)) {
            pointing = start;
        }
        previous = &seg;
        if (frame < start + seg.frames) {
            if (seg.script == Script::Hold) {
                // Hold repeats the last frame before it by asking for that frame again; several
                // Holds in a row recurse back to the first real pose. With nothing before it,
                // nobody is present.
                return start > 0 ? PoseAt(setup, start - 1, second) : Pose();
            }
            // Point takes its time from the start of its run, so two Point segments of 100 frames
            // play t = 0 to 199 without a jump at the join.
            const int t = frame - (seg.script == Script::Point ? pointing : start);
            if (!second) {
                return ScriptPose(seg.script, t, seg.frames, setup.distance, setup.seed);
            }
            Pose p;
            if (seg.script == Script::SecondPerson) {
                p = ScriptPose(Script::Enter, t, seg.frames, setup.distance + 1.3f, setup.seed + 1);
                // Replaces the x of Enter, keeping its stride, so the second person walks right
                // across the view, 1.3 m behind the main person's distance. With 48 frames x goes
                // from -2.4 to 2.3.
                p.x = -2.4f + 4.8f * static_cast<float>(t) / static_cast<float>(seg.frames);
            }
            return p;
        }
        start += seg.frames;
    }
    return Pose();
}

void JointsOf(const Pose& pose, float height, Vec3 j[kJoints])
{
    // All lengths below are those of a body 1.75 m tall and grow in proportion to the height.
    const float scale = height / 1.75f;
    const float lean = Deg(pose.lean);
    const Vec3 hip{pose.x, 0.95f * scale, pose.z};
    // Points above the hip lean sideways with the body.
    auto up = [&](float dx, float dy) {
        // A turn about the hip: a positive lean moves the head to the image right. Arms start from
        // the leaned shoulder, but their angles still count from the vertical.
        return Vec3{hip.x + dx * std::cos(lean) + dy * std::sin(lean), hip.y + dy * std::cos(lean) - dx * std::sin(lean),
                    hip.z};
    };
    j[0] = hip;                                     // HipCenter
    j[1] = up(0.0f, 0.22f * scale);                 // Spine
    j[2] = up(0.0f, 0.50f * scale);                 // ShoulderCenter
    j[3] = up(0.0f, 0.72f * scale);                 // Head (centre)
    j[4] = up(-0.19f * scale, 0.47f * scale);       // ShoulderLeft
    ArmJoints(pose.left, -1.0f, scale, j[4], j[5], j[6], j[7]);
    j[8] = up(0.19f * scale, 0.47f * scale);        // ShoulderRight
    ArmJoints(pose.right, 1.0f, scale, j[8], j[9], j[10], j[11]);
    const float swing = pose.stride * 0.18f * scale;
    for (int side = 0; side < 2; ++side) {
        const float sign = side == 0 ? -1.0f : 1.0f;
        const int base = side == 0 ? 12 : 16;
        // The legs swing in opposite phase. At stride 1 and scale 1 the left knee comes 0.18 m
        // nearer and its ankle 0.09 m, while the right leg goes back by as much.
        const float s = side == 0 ? swing : -swing;
        j[base] = Add(hip, sign * 0.10f * scale, -0.05f * scale, 0.0f);
        j[base + 1] = Add(j[base], sign * 0.02f * scale, -0.45f * scale, -s);
        j[base + 2] = Add(j[base + 1], 0.0f, -0.42f * scale, s * 0.5f);
        j[base + 3] = Add(j[base + 2], sign * 0.02f * scale, -0.05f * scale, -0.10f * scale);
    }
}

} // namespace scenegen
