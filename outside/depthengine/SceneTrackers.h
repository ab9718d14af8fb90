#pragma once
// What the engine derives from the scene frame by frame: which users are tracked (and the
// user events), and the UI controller of the first user's right hand with its wave, click and
// circle gestures.
#include <array>
#include <cstddef>
#include <vector>

#include "SceneScript.h"
#include "mv/Vector3.h"

namespace depthengine {

struct EngineEvent {
    enum Kind {
        UserActivated,
        UserDeactivated,
        UserTransfered,
        ControllerCreated,
        ControllerDestructed,
        Click,
        Circle,
    };
    Kind kind;
    int index;  // user index (0-based) or controller number (1-based)
    MV::Vector3 position;
    int value;
};

// Which of the present users are tracked, limited by the user count setting.
class UserTracker {
public:
    void update(const SceneState& state, int userCount, std::vector<EngineEvent>& events);
    bool isActive(int user) const { return active[static_cast<size_t>(user)]; }

private:
    std::array<bool, kMaxUsers> active{};
};

struct UiSettings {
    bool uiEnabled = true;
    bool waveEnabled = true;
    bool circleEnabled = true;
    float deactivationMs = 2000.0f;
    float destructionMs = 0.0f;
    float boxWidth = 0.5f;  // metres
    float boxHeight = 0.4f;
    float boxDepth = 0.4f;
    float circleMinRadius = 0.07f;
    float circleMaxRadius = 0.4f;
    float circleMaxTimeMs = 2000.0f;
};

// Raw pointer status values of the controller data.
enum PointerStatus { kNotDetected = 0, kActive = 1, kOutOfBox = 2, kPressing = 3 };

class UiTracker {
public:
    static constexpr int kControllerNumber = 1;

    void update(const UserPose& user, bool userActive, double time, const UiSettings& settings,
                std::vector<EngineEvent>& events);

    bool hasController() const { return present; }
    const MV::Vector3& normalized() const { return coordinates; }
    int status() const { return pointerStatus; }

private:
    void destroy(std::vector<EngineEvent>& events);

    bool present = false;
    MV::Vector3 coordinates;
    int pointerStatus = kNotDetected;
    double lostSince = -1.0;
    // Wave: direction reversals of the raised hand.
    double waveStart = -1.0;
    int reversals = 0;
    float lastX = 0.0f;
    float extremeX = 0.0f;
    int direction = 0;
    // Click: the hand pushed towards the camera, re-armed when it comes back.
    bool pressed = false;
    // Circle: the angle swept around the box centre.
    bool tracingCircle = false;
    double circleStart = 0.0;
    double swept = 0.0;
    double lastAngle = 0.0;
};

}  // namespace depthengine
