#pragma once
// Skeletons and gestures files built in code for the tests and the benchmark.
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "webcam/SkeletonLayout.h"

namespace fixtures {

using Skeleton = std::array<VYR3D_Joint_s, VYR3D_SKELETON_JOINT_COUNT>;

inline int32_t Fixed(double v) {
    return static_cast<int32_t>(std::lround(v * VYR3D_JOINT_SCALE));
}

// A standing player: image positions as fractions of the image, all joints tracked.
inline Skeleton Standing() {
    Skeleton s{};
    for (int i = 0; i < VYR3D_SKELETON_JOINT_COUNT; ++i) {
        s[i].type = i;
        s[i].trackingState = JointTracked;
        s[i].z = Fixed(2.0);
    }
    auto set = [&s](int joint, double u, double v) {
        s[joint].w = Fixed(u);
        s[joint].h = Fixed(v);
    };
    set(Head, 0.5, 0.2);
    set(ShoulderCenter, 0.5, 0.3);
    set(ShoulderLeft, 0.42, 0.32);
    set(ShoulderRight, 0.58, 0.32);
    set(ElbowLeft, 0.40, 0.45);
    set(ElbowRight, 0.60, 0.45);
    set(HandLeft, 0.40, 0.58);
    set(HandRight, 0.60, 0.58);
    set(Spine, 0.5, 0.45);
    set(HipCenter, 0.5, 0.55);
    return s;
}

// Both arms stretched out from the shoulders along a line tilted by `degrees` (left hand up
// for positive angles), in the (u, v) words.
inline Skeleton Wings(double degrees) {
    Skeleton s = Standing();
    const double r = degrees * 3.14159265358979323846 / 180.0;
    const double dx = std::cos(r);
    const double dy = std::sin(r);
    auto place = [&s](int joint, double u, double v) {
        s[joint].w = static_cast<int32_t>(std::lround(u));
        s[joint].h = static_cast<int32_t>(std::lround(v));
    };
    const double cx = 1920.0;
    const double cy = 1200.0;
    // Left arm goes towards smaller u and, for positive angles, smaller v (up).
    place(ShoulderLeft, cx - 300 * dx, cy - 300 * dy);
    place(ElbowLeft, cx - 700 * dx, cy - 700 * dy);
    place(HandLeft, cx - 1100 * dx, cy - 1100 * dy);
    place(ShoulderRight, cx + 300 * dx, cy + 300 * dy);
    place(ElbowRight, cx + 700 * dx, cy + 700 * dy);
    place(HandRight, cx + 1100 * dx, cy + 1100 * dy);
    return s;
}

inline std::string GestureXml(int id, const std::string& name, const std::string& cls, const std::string& extra = "") {
    return "  <Gesture>\n    <Id>" + std::to_string(id) + "</Id>\n    <Name>" + name + "</Name>\n    <Class>" + cls +
           "</Class>\n" + extra + "  </Gesture>\n";
}

inline std::string Profile(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Vyr3DGesturesProfile>\n" + body + "</Vyr3DGesturesProfile>\n";
}

// A profile with one detector of every class and a sequence, as a game would ship it.
inline std::string RealisticProfile() {
    std::string body;
    body += GestureXml(1, "SwipeRightBack", "Swipe", "    <Hand>Right</Hand>\n    <Direction>Backhand</Direction>\n");
    body += GestureXml(2, "SwipeRightFore", "Swipe", "    <Hand>Right</Hand>\n    <Direction>Forehand</Direction>\n");
    body += GestureXml(3, "SwipeLeftBack", "Swipe", "    <Hand>Left</Hand>\n    <Direction>Backhand</Direction>\n");
    body += GestureXml(4, "SwipeLeftFore", "Swipe", "    <Hand>Left</Hand>\n    <Direction>Forehand</Direction>\n");
    body += GestureXml(5, "Jump", "Up");
    body += GestureXml(6, "Squat", "Down");
    body += GestureXml(7, "HeadRegion", "HeadPosition", "    <NumberOfRegions>5</NumberOfRegions>\n");
    body += GestureXml(8, "Plane", "Wings");
    const std::string arms =
        "    <RightHand><UpperArm><Angle>0</Angle><Tolerance>30</Tolerance></UpperArm>"
        "<Forearm><Angle>0</Angle><Tolerance>30</Tolerance></Forearm></RightHand>\n"
        "    <LeftHand><UpperArm><Angle>0</Angle><Tolerance>30</Tolerance></UpperArm>"
        "<Forearm><Angle>0</Angle><Tolerance>30</Tolerance></Forearm></LeftHand>\n";
    body += GestureXml(20, "TPose", "StaticPosition", "    <Side>Both</Side>\n    <State>Enabled</State>\n" + arms);
    body += GestureXml(21, "RightOut", "StaticPosition", "    <Side>Right</Side>\n" + arms);
    body += GestureXml(30, "JumpThenSquat", "Sequence", "    <Duration>2</Duration>\n    <Sequence>5,6</Sequence>\n");
    return Profile(body);
}

inline bool WriteFile(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return false;
    }
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace fixtures
