#pragma once
// The clock of an animation: advances by the frame time scaled by a speed, loops or stops
// at the ends, and reports every stretch of time it crosses as a pair of positions (a time
// and a side: '-' just before, '=' on, '+' just after).
#include <cstdint>

namespace brisko {

class CAnimationCursor {
public:
    virtual ~CAnimationCursor() = default;

    virtual uintptr_t GetBinding() { return 0; }
    virtual void Advance(float dt);
    virtual void OnAdvance(float /*delta*/) {}
    virtual void OnSpeedChange(float /*oldSpeed*/, float /*newSpeed*/) {}
    virtual void OnPause() {}
    virtual void OnResume() {}
    virtual bool HasFixedLength() { return false; }
    virtual void SetTime(float t, bool keepReached);
    virtual void OnReachedEnd() {}
    virtual void OnReachedStart() {}
    virtual void OnLoopChange(bool /*looping*/) {}
    virtual void OnSeparateStartChange(bool /*flag*/) {}
    virtual void OnTimeChanged(float /*t*/) {}
    virtual void OnCrossed(float /*fromTime*/, char /*fromSide*/, float /*toTime*/, char /*toSide*/, bool /*jump*/) {}
    virtual float GetTime() { return time; }

    // Setters call the hook first and store after (pause stores first).
    void SetSpeed(float s);
    void SetPaused(bool p);
    void SetLooping(bool l);
    void SetSeparateStartEvent(bool s);

    uintptr_t userValue = 0;
    float speed = 1.0f;
    bool paused = false;
    bool looping = false;
    bool separateStartEvent = false;
    bool endReached = false;
    bool startReached = true;
    float lastNotifiedTime = -1.0f;
    float length = 0.0f;
    float time = 0.0f;
    char side = '=';

protected:
    void ResetCursor();
};

}  // namespace brisko
