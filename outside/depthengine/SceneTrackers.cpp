/*
 * Turns successive scene states into events by comparing each frame with what was remembered from
 * the one before. The user tracker runs first, because the UI tracker needs to know whether its
 * user is active. The UI tracker then follows the wave and the circle, decides whether a
 * controller exists, and only after that updates pointer and click. Both trackers append to the
 * caller's event list and leave clearing it to the caller. Times are in seconds, while the limits
 * in the settings are in milliseconds.
 */
#include "SceneTrackers.h"

#include <algorithm>
#include <cmath>

namespace depthengine {

namespace {
constexpr double kPi = 3.141592653589793;
constexpr float kWaveAmplitude = 0.04f;
constexpr double kWaveWindow = 1.5;
constexpr int kWaveReversals = 3;
// Two thresholds instead of one: a hand trembling around 0.6 clicks once, and must fall back under
// 0.3 before it can click again.
constexpr float kClickIn = 0.6f;
constexpr float kClickOut = 0.3f;
}  // namespace

void UserTracker::update(const SceneState& state, int userCount, std::vector<EngineEvent>& events) {
    const int limit = std::clamp(userCount, 0, kMaxUsers);
    std::array<bool, kMaxUsers> now{};
    for (int k = 0; k < kMaxUsers; ++k) {
        // The limit goes by user index, not by how many are present: with a count of 1, user 1
        // stays untracked even when user 0 is absent.
        now[static_cast<size_t>(k)] = state.users[static_cast<size_t>(k)].present && k < limit;
    }
    for (int k = 0; k < kMaxUsers; ++k) {
        const size_t i = static_cast<size_t>(k);
        if (now[i] && !active[i]) {
            events.push_back({EngineEvent::UserActivated, k, MV::Vector3(), 0});
        } else if (!now[i] && active[i]) {
            events.push_back({EngineEvent::UserDeactivated, k, MV::Vector3(), 0});
            // The first user's role passes to the next user still tracked.
            if (k == 0) {
                // The lowest tracked index wins, and nothing is sent if nobody is left. The search
                // reads the new flags, so a user who appears in this very frame can be chosen, and
                // the transfer then precedes that user's activation event.
                for (int j = 1; j < kMaxUsers; ++j) {
                    if (now[static_cast<size_t>(j)]) {
                        events.push_back({EngineEvent::UserTransfered, j, MV::Vector3(), 0});
                        break;
                    }
                }
            }
        }
    }
    // Replaced only after the loop, which still needs the previous frame's flags.
    active = now;
}

void UiTracker::destroy(std::vector<EngineEvent>& events) {
    // Runs on every frame while the UI is off or the user is gone, so the event depends on a
    // controller having existed.
    if (present) {
        events.push_back({EngineEvent::ControllerDestructed, kControllerNumber, MV::Vector3(), 0});
    }
    present = false;
    pointerStatus = kNotDetected;
    coordinates = MV::Vector3();
    lostSince = -1.0;
    pressed = false;
    tracingCircle = false;
}

void UiTracker::update(const UserPose& user, bool userActive, double time, const UiSettings& settings,
                       std::vector<EngineEvent>& events) {
    if (!settings.uiEnabled || !userActive) {
        destroy(events);
        waveStart = -1.0;
        return;
    }
    const MV::Vector3& shoulder = user.keyPoints[kRightShoulder];
    const MV::Vector3& hand = user.keyPoints[kRightHand];
    const float s = user.scale;
    const MV::Vector3 center(shoulder.x, shoulder.y + 0.05f * s, shoulder.z - 0.35f * s);
    const float dx = hand.x - center.x;
    const float dy = hand.y - center.y;
    const float dz = center.z - hand.z;  // towards the camera
    const bool raised = user.handRaised;

    // Wave detection on the raised hand's sideways motion.
    bool waved = false;
    if (raised) {
        if (waveStart < 0.0) {
            waveStart = time;
            reversals = 0;
            direction = 0;
            lastX = extremeX = hand.x;
        }
        // A hand that did not move sideways keeps its earlier direction, so a pause is no
        // reversal.
        const int d = hand.x > lastX ? 1 : (hand.x < lastX ? -1 : direction);
        // The turning point is the previous position, as a turn shows one frame late. Going 0.00,
        // 0.10, 0.08 gives a swing of 0.10, which exceeds 0.04 and counts.
        if (direction != 0 && d != direction && std::fabs(lastX - extremeX) > kWaveAmplitude) {
            ++reversals;
            extremeX = lastX;
        }
        if (direction == 0) {
            extremeX = lastX;
        }
        direction = d;
        lastX = hand.x;
        if (time - waveStart > kWaveWindow) {
            waveStart = time;
            reversals = 0;
        }
        waved = reversals >= kWaveReversals;
    } else {
        waveStart = -1.0;
    }

    // Circle detection: the angle swept around the box centre within the radius limits.
    bool circled = false;
    int circleDirection = 0;
    const float radius = std::sqrt(dx * dx + dy * dy);
    if (raised && radius >= settings.circleMinRadius && radius <= settings.circleMaxRadius) {
        const double angle = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
        if (!tracingCircle) {
            tracingCircle = true;
            circleStart = time;
            swept = 0.0;
        } else {
            double step = angle - lastAngle;
            // The angle jumps at half a turn: from 3.1 to -3.1 the raw step is -6.2, which becomes
            // about +0.08. Without this, crossing that line would undo nearly a whole turn.
            while (step > kPi) {
                step -= 2.0 * kPi;
            }
            while (step < -kPi) {
                step += 2.0 * kPi;
            }
            swept += step;
        }
        lastAngle = angle;
        if ((time - circleStart) * 1000.0 > settings.circleMaxTimeMs) {
            circleStart = time;
            swept = 0.0;
        }
        if (std::fabs(swept) >= 2.0 * kPi) {
            circled = true;
            circleDirection = swept > 0.0 ? 1 : -1;
            tracingCircle = false;
        }
    } else {
        tracingCircle = false;
    }

    if (!present) {
        if ((waved && settings.waveEnabled) || (circled && settings.circleEnabled)) {
            present = true;
            lostSince = -1.0;
            pressed = false;
            tracingCircle = false;
            reversals = 0;
            events.push_back({EngineEvent::ControllerCreated, kControllerNumber, MV::Vector3(), 0});
            circled = false;  // the activating gesture is not a gesture of the controller
        } else {
            return;
        }
    }

    if (!raised) {
        pointerStatus = kNotDetected;
        if (lostSince < 0.0) {
            lostSince = time;
        }
        // By default 2000 + 0 ms: a hand lowered at 7 s removes the controller at 9 s.
        if ((time - lostSince) * 1000.0 >= settings.deactivationMs + settings.destructionMs) {
            destroy(events);
        }
        return;
    }
    lostSince = -1.0;
    // The axes change here: y is the push towards the camera and z the height, each reaching 1 at
    // the box's face.
    coordinates = MV::Vector3(dx / (settings.boxWidth * 0.5f), dz / (settings.boxDepth * 0.5f),
                              dy / (settings.boxHeight * 0.5f));
    const bool inBox = std::fabs(coordinates.x) <= 1.0f && std::fabs(coordinates.y) <= 1.0f &&
                       std::fabs(coordinates.z) <= 1.0f;
    if (!inBox) {
        pointerStatus = kOutOfBox;
        pressed = false;
        return;
    }
    if (!pressed && coordinates.y > kClickIn) {
        pressed = true;
        events.push_back({EngineEvent::Click, kControllerNumber, coordinates, 0});
    } else if (pressed && coordinates.y < kClickOut) {
        pressed = false;
    }
    pointerStatus = pressed ? kPressing : kActive;
    if (circled) {
        events.push_back({EngineEvent::Circle, kControllerNumber, coordinates, circleDirection});
    }
}

}  // namespace depthengine
