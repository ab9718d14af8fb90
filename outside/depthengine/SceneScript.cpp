#include "SceneScript.h"

#include <cmath>

namespace depthengine {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kHoverSweep = 3.0;  // seconds for one sweep across the box and back

struct Person {
    int sceneObjectId;
    float height;
    double enter;  // times within the period
    double leave;
    float baseX;
    float baseZ;
    float swayX;
    double swayPeriod;
    bool pointer;  // performs the pointing script with the right hand
};

const Person kPeople[2] = {
    {1, 1.75f, 0.5, 13.0, 0.0f, 2.4f, 0.5f, 8.0, true},
    {2, 1.35f, 5.0, 15.0, -0.8f, 3.1f, 0.25f, 6.0, false},
};

// Jumps: take-off times within the period and the length of the flight.
constexpr double kJumps[] = {3.0, 9.0};
constexpr double kFlight = 0.5;
constexpr float kJumpHeight = 0.30f;

MV::Vector3 add(const MV::Vector3& a, float x, float y, float z) {
    return MV::Vector3(a.x + x, a.y + y, a.z + z);
}

float smooth(double t) {  // 0..1 ease
    if (t <= 0.0) {
        return 0.0f;
    }
    if (t >= 1.0) {
        return 1.0f;
    }
    return static_cast<float>(t * t * (3.0 - 2.0 * t));
}

// Position of the right hand relative to the right shoulder while the pointing script runs,
// or false when the hand hangs down.
bool pointingHand(double tau, float s, MV::Vector3& offset) {
    const float forward = -0.35f * s;  // towards the camera
    if (tau < 2.0 || tau >= 7.0) {
        return false;
    }
    if (tau < 2.8) {  // wave: the raised hand swings sideways
        const float swing = 0.12f * s * static_cast<float>(std::sin((tau - 2.0) * kTwoPi * 2.5));
        offset = MV::Vector3(swing, 0.10f * s, forward * smooth((tau - 2.0) / 0.3));
        return true;
    }
    if (tau < 4.2) {  // sweep across the pointing box
        const float u = static_cast<float>((tau - 2.8) / 1.4);
        offset = MV::Vector3(0.15f * s - 0.30f * s * u, 0.05f * s, forward);
        return true;
    }
    if (tau < 4.8) {  // push towards the camera and back: a click
        const float push = 0.20f * s * static_cast<float>(std::sin((tau - 4.2) / 0.6 * kTwoPi / 2.0));
        offset = MV::Vector3(-0.15f * s, 0.05f * s, forward - push);
        return true;
    }
    if (tau < 5.0) {
        offset = MV::Vector3(-0.15f * s + 0.15f * s * smooth((tau - 4.8) / 0.2), 0.05f * s, forward);
        return true;
    }
    if (tau < 6.5) {  // one full circle in 1.2 s, then a little more
        const double a = (tau - 5.0) / 1.2 * kTwoPi;
        const float r = 0.15f * s;
        offset = MV::Vector3(r * static_cast<float>(std::sin(a)), 0.05f * s + r * static_cast<float>(1.0 - std::cos(a)) - r,
                             forward);
        return true;
    }
    offset = MV::Vector3(0.0f, 0.05f * s, forward);
    return true;
}

// The hovering script: the wave as above, then the hand sweeps across the box and back, above
// the box centre and never still, until the person lowers it.
bool hoveringHand(double tau, float s, MV::Vector3& offset) {
    if (tau < 2.8) {
        return pointingHand(tau, s, offset);
    }
    if (tau >= 12.0) {
        return false;
    }
    const float forward = -0.35f * s;
    // At an even pace from the centre, turning at once at the sides.
    const double phase = std::fmod(tau - 2.8 + 0.25 * kHoverSweep, kHoverSweep) / kHoverSweep;
    const float across = static_cast<float>(phase < 0.5 ? 1.0 - 4.0 * phase : 4.0 * phase - 3.0);
    offset = MV::Vector3(0.15f * s * across, 0.05f * s + 0.06f * s, forward);
    return true;
}

UserPose pose(const Person& p, double time, PointingScript pointing) {
    UserPose u;
    const double tau = std::fmod(time, kPeriod);
    u.present = tau >= p.enter && tau < p.leave;
    u.sceneObjectId = p.sceneObjectId;
    u.height = p.height;
    const float s = p.height / 1.75f;
    u.scale = s;
    if (!u.present) {
        return u;
    }
    // Feet centre on the floor, swaying sideways and back and forth.
    const float x = p.baseX + p.swayX * static_cast<float>(std::sin(kTwoPi * time / p.swayPeriod));
    const float z = p.baseZ + 0.25f * static_cast<float>(std::sin(kTwoPi * time / 5.0 + p.baseX));
    float lift = 0.0f;
    for (double takeOff : kJumps) {
        if (tau >= takeOff && tau < takeOff + kFlight) {
            const double f = (tau - takeOff) / kFlight;
            lift = kJumpHeight * static_cast<float>(4.0 * f * (1.0 - f));
            u.airborne = lift > 0.0f;
        }
    }
    const MV::Vector3 base(x, -kCameraHeight + lift, z);
    const float step = 0.12f * s * static_cast<float>(std::sin(kTwoPi * time / 1.1));  // walking phase
    auto at = [&](float px, float py, float pz) { return add(base, px * s, py * s, pz * s); };
    auto& k = u.keyPoints;
    k[kPelvis] = at(0.0f, 0.95f, 0.0f);
    k[kWaist] = at(0.0f, 1.10f, 0.0f);
    k[kCollar] = at(0.0f, 1.42f, 0.0f);
    k[kNeck] = at(0.0f, 1.50f, 0.0f);
    k[kHead] = at(0.0f, 1.64f, 0.0f);
    k[kRightShoulder] = at(0.19f, 1.42f, 0.0f);
    k[kLeftShoulder] = at(-0.19f, 1.42f, 0.0f);
    k[kRightHip] = at(0.10f, 0.95f, 0.0f);
    k[kLeftHip] = at(-0.10f, 0.95f, 0.0f);
    k[kRightKnee] = at(0.11f, 0.52f, step * 0.5f / s);
    k[kLeftKnee] = at(-0.11f, 0.52f, -step * 0.5f / s);
    k[kRightAnkle] = at(0.11f, 0.09f, step / s);
    k[kLeftAnkle] = at(-0.11f, 0.09f, -step / s);
    k[kRightFoot] = at(0.11f, 0.03f, step / s - 0.10f);
    k[kLeftFoot] = at(-0.11f, 0.03f, -step / s - 0.10f);
    k[kLeftElbow] = at(-0.24f, 1.15f, step * 0.4f / s);
    k[kLeftWrist] = at(-0.26f, 0.90f, step * 0.6f / s);
    k[kLeftHand] = at(-0.27f, 0.82f, step * 0.6f / s);
    MV::Vector3 offset;
    const bool raised = pointing == PointingScript::Hover ? hoveringHand(tau, s, offset) : pointingHand(tau, s, offset);
    if (p.pointer && raised) {
        u.handRaised = true;
        const MV::Vector3& shoulder = k[kRightShoulder];
        const MV::Vector3 hand(shoulder.x + offset.x, shoulder.y + offset.y, shoulder.z + offset.z);
        k[kRightHand] = hand;
        k[kRightWrist] = MV::Vector3(hand.x, hand.y - 0.06f * s, hand.z + 0.03f * s);
        k[kRightElbow] = MV::Vector3((shoulder.x + hand.x) * 0.5f + 0.05f * s, (shoulder.y + hand.y) * 0.5f - 0.12f * s,
                                     (shoulder.z + hand.z) * 0.5f);
    } else {
        k[kRightElbow] = at(0.24f, 1.15f, -step * 0.4f / s);
        k[kRightWrist] = at(0.26f, 0.90f, -step * 0.6f / s);
        k[kRightHand] = at(0.27f, 0.82f, -step * 0.6f / s);
    }
    u.massCenter = at(0.0f, 1.0f, 0.0f);
    return u;
}

}  // namespace

SceneScript::SceneScript(int userCount, PointingScript pointingScript)
    : users(userCount < 1 ? 1 : (userCount > 2 ? 2 : userCount)), pointing(pointingScript) {}

SceneState SceneScript::at(double time) const {
    SceneState state;
    state.time = time;
    for (int i = 0; i < users; ++i) {
        state.users[i] = pose(kPeople[i], time, pointing);
    }
    for (int i = users; i < kMaxUsers; ++i) {
        state.users[i].sceneObjectId = i + 1;
    }
    return state;
}

const std::array<Bone, 18>& SceneScript::bones() {
    static const std::array<Bone, 18> kBones = {{
        {kHead, kNeck, 0.10f},
        {kNeck, kCollar, 0.06f},
        {kCollar, kWaist, 0.16f},
        {kWaist, kPelvis, 0.15f},
        {kRightShoulder, kLeftShoulder, 0.07f},
        {kRightShoulder, kRightElbow, 0.05f},
        {kRightElbow, kRightWrist, 0.04f},
        {kRightWrist, kRightHand, 0.045f},
        {kLeftShoulder, kLeftElbow, 0.05f},
        {kLeftElbow, kLeftWrist, 0.04f},
        {kLeftWrist, kLeftHand, 0.045f},
        {kRightHip, kRightKnee, 0.075f},
        {kRightKnee, kRightAnkle, 0.055f},
        {kRightAnkle, kRightFoot, 0.045f},
        {kLeftHip, kLeftKnee, 0.075f},
        {kLeftKnee, kLeftAnkle, 0.055f},
        {kLeftAnkle, kLeftFoot, 0.045f},
        {kRightHip, kLeftHip, 0.09f},
    }};
    return kBones;
}

}  // namespace depthengine
