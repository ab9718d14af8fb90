#pragma once
// Small numeric helpers shared by the score and menu widgets.
#include <cstdint>

namespace brisko {

// The sine animations use this value, not full-precision pi.
constexpr double kWidgetPi = 3.1415;
constexpr float kDegreesToRadians = 0.01745329f;

// elapsed / duration; a duration of zero or less has no length: 1 once any time has passed,
// else 0 (dividing would give NaN or a negative progress).
inline float TweenProgress(float elapsed, float duration) {
    if (!(duration > 0.0f)) return elapsed > 0.0f ? 1.0f : 0.0f;
    return elapsed / duration;
}

inline float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

}  // namespace brisko
