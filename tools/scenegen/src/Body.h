#pragma once
// Poses of the synthetic person over the script segments, and the joints they give.
#include "scenegen/SceneGen.h"

namespace scenegen {

struct ArmPose {
    float elevation = 10.0f;   // degrees in the frontal plane: 0 down, 90 out, 180 up
    float forward = 0.0f;      // degrees towards the camera
    float elbow = 5.0f;        // forearm turn from the upper arm, in the frontal plane
};

struct Pose {
    bool present = false;
    float x = 0.0f;            // metres, body centre
    float z = 2.6f;
    float lean = 0.0f;         // degrees, sideways
    float stride = 0.0f;       // -1 .. 1 leg swing while walking
    ArmPose left;              // image-left arm
    ArmPose right;
};

struct Vec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

constexpr float kFocal = 525.0f;
constexpr float kCameraHeight = 1.3f;

// The main person's pose (second = false) or the second person's at a frame.
Pose PoseAt(const SceneSetup& setup, int frame, bool second);
// World joints in the engine's order (x right, y up from the floor, z away from the camera).
void JointsOf(const Pose& pose, float height, Vec3 joints[kJoints]);
// Image point of a world point.
inline void Project(const Vec3& p, float& u, float& v)
{
    u = kWidth * 0.5f + kFocal * p.x / p.z;
    v = kHeight * 0.5f - kFocal * (p.y - kCameraHeight) / p.z;
}

} // namespace scenegen
