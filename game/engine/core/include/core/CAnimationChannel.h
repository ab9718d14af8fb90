#pragma once
// A channel applies one key track to one animated value: by time (Update) or by firing the
// keys between two positions (FireKeys).
#include <cstdint>

#include "core/CAnimationKeyTrack.h"

namespace brisko {

class CAnimatedValue {
public:
    virtual ~CAnimatedValue() = default;
    // Gives the value its kind's default.
    virtual void Reset() = 0;
};

// The value of the four-float kinds; "Color" and "Quaternion" both reset to (0, 0, 0, 1).
class CFourFloatValue : public CAnimatedValue {
public:
    CFourFloatValue() { Reset(); }
    void Reset() override {
        value[0] = value[1] = value[2] = 0.0f;
        value[3] = 1.0f;
    }
    float value[4];
};

class CAnimationChannel {
public:
    enum Mode : uint32_t { kModeUpdate = 1, kModeFire = 2 };

    CAnimationChannel(CAnimationKeyTrack* track, CAnimatedValue* value, uint32_t mode)
        : m_track(track), m_value(value), m_mode(mode) {}
    virtual ~CAnimationChannel() = default;

    virtual void Update(float time);
    virtual void FireKeys(float fromTime, char fromSide, float toTime, char toSide, bool jump);
    virtual void FireKey(CAnimationKey* key);
    virtual void Interpolate(CAnimationKey* a, CAnimationKey* b, float fraction);
    virtual void SetFromKey(CAnimationKey* key);

    CAnimationKeyTrack* GetTrack() const { return m_track; }
    CAnimatedValue* GetValue() const { return m_value; }
    uint32_t GetMode() const { return m_mode; }
    CAnimationKey* GetCachedKey() const { return m_cachedKey; }

protected:
    CAnimationKeyTrack* m_track;
    CAnimatedValue* m_value;
    uint32_t m_mode;
    CAnimationKey* m_cachedKey = nullptr;
};

// "Color": linear interpolation of the four floats.
class CColorChannel : public CAnimationChannel {
public:
    CColorChannel(CAnimationKeyTrack* track, CFourFloatValue* value)
        : CAnimationChannel(track, value, kModeUpdate) {}
    void Interpolate(CAnimationKey* a, CAnimationKey* b, float fraction) override;
    void SetFromKey(CAnimationKey* key) override;
};

// "Quaternion": copies a key's four floats; its spherical interpolation belongs to the
// animation code that derives from it.
class CQuaternionChannel : public CAnimationChannel {
public:
    CQuaternionChannel(CAnimationKeyTrack* track, CFourFloatValue* value)
        : CAnimationChannel(track, value, kModeUpdate) {}
    void SetFromKey(CAnimationKey* key) override;
};

}  // namespace brisko
