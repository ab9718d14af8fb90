#include "animation/CAnimationCursor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace brisko {

namespace {

// Ends and starts reported by one step at most; a step over many loops reports only the first.
constexpr int64_t kMaxWrapEvents = 16;

// The time a looping cursor lands on after moving to t, and how many times it wrapped:
// forwards it lands in (0, length], backwards in [0, length). Computed at once, since
// repeated subtraction never ends when the step dwarfs the length.
float Wrap(float t, float length, int64_t& wraps) {
    wraps = 0;
    if (t <= length && t >= 0.0f) return t;
    // A clip without length (or a time that is no number) wraps once, to its start or end.
    if (!(length > 0.0f) || !std::isfinite(t)) {
        wraps = 1;
        return t > length ? 0.0f : length;
    }
    const double len = length, total = t;
    double rest = std::fmod(total, len);   // exact
    if (t > length) {
        if (rest <= 0.0) rest += len;
    } else if (rest < 0.0) {
        rest += len;
        if (rest >= len) rest = 0.0;
    }
    const double count = std::round(std::fabs(total - rest) / len);
    wraps = count > 1e18 ? int64_t{1000000000000000000} : static_cast<int64_t>(count);
    return static_cast<float>(rest);
}

}  // namespace

void CAnimationCursor::ResetCursor() {
    userValue = 0;
    speed = 1.0f;
    paused = looping = separateStartEvent = endReached = false;
    startReached = true;
    lastNotifiedTime = -1.0f;
    length = time = 0.0f;
    side = '=';
}

void CAnimationCursor::SetSpeed(float s) {
    OnSpeedChange(speed, s);
    speed = s;
}

void CAnimationCursor::SetPaused(bool p) {
    paused = p;
    if (p) OnPause();
    else OnResume();
}

void CAnimationCursor::SetLooping(bool l) {
    OnLoopChange(l);
    looping = l;
}

void CAnimationCursor::SetSeparateStartEvent(bool s) {
    OnSeparateStartChange(s);
    separateStartEvent = s;
}

void CAnimationCursor::Advance(float dt) {
    const float delta = paused ? 0.0f : speed * dt;
    OnAdvance(delta);
    const float t = time;
    float newT = t + delta;
    char newSide = '=';
    if (length > t) endReached = false;
    if (t > 0) startReached = false;
    if (delta > 0) {
        if (looping) {
            float fromT = t;
            char fromSide = side;
            int64_t wraps = 0;
            newT = Wrap(newT, length, wraps);
            for (int64_t i = 0; i < std::min(wraps, kMaxWrapEvents); ++i) {
                OnCrossed(fromT, fromSide, length, '+', false);
                OnReachedEnd();
                fromT = 0.0f;
                fromSide = '-';
            }
            OnCrossed(fromT, fromSide, newT, '=', false);
            endReached = false;
        } else if (newT > length) {
            if (!endReached) {
                OnCrossed(t, side, length, '+', false);
                OnReachedEnd();
                newT = length;
                endReached = true;
            } else {
                newT = length;
            }
            newSide = '+';
        } else {
            OnCrossed(t, side, newT, '=', false);
        }
    } else if (delta < 0) {
        if (looping) {
            float fromT = t;
            char fromSide = side;
            int64_t wraps = 0;
            newT = Wrap(newT, length, wraps);
            for (int64_t i = 0; i < std::min(wraps, kMaxWrapEvents); ++i) {
                OnCrossed(fromT, fromSide, 0.0f, '-', false);
                OnReachedStart();
                fromT = length;
                fromSide = '+';
            }
            OnCrossed(fromT, fromSide, newT, '=', false);
            startReached = false;
        } else if (newT < 0) {
            if (!startReached) {
                OnCrossed(t, side, 0.0f, '-', false);
                if (separateStartEvent) OnReachedStart();
                else OnReachedEnd();
                startReached = true;
            }
            newT = 0.0f;
            newSide = '-';
        } else {
            OnCrossed(t, side, newT, '=', false);
        }
    } else {
        newT = t;
    }
    side = newSide;
    time = newT;
    if (time != lastNotifiedTime) {
        OnTimeChanged(time);
        lastNotifiedTime = time;
    }
}

void CAnimationCursor::SetTime(float t, bool keepReached) {
    if (t != time) {
        OnCrossed(time, side, t, '=', !keepReached);
        time = t;
        side = '=';
    }
    if (!keepReached) endReached = startReached = false;
}

}  // namespace brisko
