#pragma once
// The scripted synthetic scene: one or two people walking, jumping and pointing in front of
// the camera, as a pure function of the scene time. The script repeats every kPeriod seconds.
//
// Camera space, metres: right-handed, z away from the camera, y up, x to the camera's left
// (so a person facing the camera has the right hand on the +x side). The floor is at
// y = -kCameraHeight.
#include <array>

#include "mv/Vector2.h"
#include "mv/Vector3.h"

namespace depthengine {

inline constexpr int kMaxUsers = 4;
inline constexpr int kKeyPointCount = 21;
inline constexpr double kPeriod = 16.0;
inline constexpr float kCameraHeight = 1.0f;

// Key point order of the skeleton data.
enum KeyPoint {
    kPelvis, kWaist, kCollar, kNeck, kHead,
    kRightShoulder, kRightElbow, kRightWrist, kRightHand,
    kRightHip, kRightKnee, kRightAnkle, kRightFoot,
    kLeftShoulder, kLeftElbow, kLeftWrist, kLeftHand,
    kLeftHip, kLeftKnee, kLeftAnkle, kLeftFoot,
};

struct UserPose {
    bool present = false;     // in front of the camera at this time
    int sceneObjectId = 0;    // label of the user's pixels
    float height = 0.0f;      // metres, standing
    bool airborne = false;    // feet off the floor (jumping)
    bool handRaised = false;  // the right hand is up in front of the body
    MV::Vector3 massCenter;
    std::array<MV::Vector3, kKeyPointCount> keyPoints;
    // Limb radii of the body model, in metres, per bone (see SceneScript::bones).
    float scale = 1.0f;
};

struct SceneState {
    double time = 0.0;  // scene seconds
    std::array<UserPose, kMaxUsers> users;
};

// A bone of the body model: two key points and a radius (scaled by the user's scale).
struct Bone {
    int from;
    int to;
    float radius;
};

// What the pointing person does with the raised hand: the full script (wave, sweep, push,
// circle) or hovering only (wave, then slow sweeps that never push, circle or rest).
enum class PointingScript { Full, Hover };

class SceneScript {
public:
    // userCount: 1 or 2 people in the script.
    explicit SceneScript(int userCount, PointingScript pointing = PointingScript::Full);

    SceneState at(double time) const;
    int userCount() const { return users; }

    static const std::array<Bone, 18>& bones();

private:
    int users;
    PointingScript pointing;
};

}  // namespace depthengine
