/*
 * Moves a playback time through a clip and reports its passage by callbacks. Advance cuts a step
 * at the clip's ends, hands each stretch to OnCrossed and then announces the new time, while
 * SetTime jumps. Both share the time and its side, where '-' is just before, '=' at and '+' just
 * past that time, so that a stretch can include or leave out its boundary.
 */
#include "animation/CAnimationCursor.h"

#include <cmath>

namespace brisko {

void CAnimationCursor::ResetCursor() {
    userValue = 0;
    speed = 1.0f;
    paused = looping = separateStartEvent = endReached = false;
    startReached = true;
    // No time reached from 0 equals this at first, so the first Advance reports even time 0.
    lastNotifiedTime = -1.0f;
    length = time = 0.0f;
    side = '=';
}

void CAnimationCursor::SetSpeed(float s) {
    // The callback runs before the store, so it gets both the old and the new speed.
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
    // Rearms the end event once the time lies before the end, for instance after length has grown.
    if (length > t) endReached = false;
    if (t > 0) startReached = false;
    if (delta > 0) {
        if (looping) {
            float fromT = t;
            char fromSide = side;
            // With length 2, time 1.5 and delta 1, newT is 2.5: the stretch 1.5 to 2 is reported,
            // newT becomes 0.5, and 0 to 0.5 follows.
            while (newT > length) {
                OnCrossed(fromT, fromSide, length, '+', false);
                OnReachedEnd();
                // A clip without length (or a time that is no number) would wrap forever:
                // one wrap to its start ends the step.
                if (!(length > 0.0f) || !std::isfinite(newT)) {
                    newT = 0.0f;
                } else {
                    newT -= length;
                }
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
                // The end was already reported, so the time just stays clamped there without a
                // second event.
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
            while (newT < 0) {
                OnCrossed(fromT, fromSide, 0.0f, '-', false);
                OnReachedStart();
                fromT = length;
                fromSide = '+';
                if (!(length > 0.0f) || !std::isfinite(newT)) newT = length;
                else newT += length;
            }
            OnCrossed(fromT, fromSide, newT, '=', false);
            startReached = false;
        } else if (newT < 0) {
            if (!startReached) {
                OnCrossed(t, side, 0.0f, '-', false);
                // Without the separate event, running backwards into the start counts as reaching
                // the end.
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

// OnTimeChanged is left to the next Advance, which sends it even while paused.
void CAnimationCursor::SetTime(float t, bool keepReached) {
    if (t != time) {
        OnCrossed(time, side, t, '=', !keepReached);
        time = t;
        side = '=';
    }
    if (!keepReached) endReached = startReached = false;
}

}  // namespace brisko
