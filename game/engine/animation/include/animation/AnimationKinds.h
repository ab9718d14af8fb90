#pragma once
// The key-frame kinds "Color", "Quaternion", "PosRotScale" and "Message": their keys,
// animated values, channels and the process-wide descriptors that make them.
#include <cstdint>
#include <memory>
#include <optional>

#include "core/CAnimationChannel.h"

namespace brisko {

struct AnimQuat {
    float x = 0, y = 0, z = 0, w = 1;
    bool operator==(const AnimQuat&) const = default;
};
struct AnimVec3 {
    float x = 0, y = 0, z = 0;
    bool operator==(const AnimVec3&) const = default;
};

// Keys. Colour and quaternion keys hold four floats, defaulting to (0, 0, 0, 1).
class CColorKey : public CFourFloatKey {
public:
    CColorKey() { ResetValue(); }
    void ResetValue() { value[0] = value[1] = value[2] = 0.0f, value[3] = 1.0f; }
};
class CQuaternionKey : public CFourFloatKey {
public:
    CQuaternionKey() { ResetValue(); }
    void ResetValue() { value[0] = value[1] = value[2] = 0.0f, value[3] = 1.0f; }
};
// Scale defaults to (0, 0, 0) here, unlike the value's (1, 1, 1): keys are always filled.
class CPosRotScaleKey : public CAnimationKey {
public:
    void ResetValue() { *this = CPosRotScaleKey(); }
    AnimVec3 position;
    AnimQuat rotation;
    AnimVec3 scale;
};
class CMessageKey : public CFiredKey {
public:
    void ResetValue() { message = 0; }   // mark and flags stay
    int32_t message = 0;
};

// Values. Interpolate, AddScaled and Difference write into this value.
class CColorValue : public CFourFloatValue {
public:
    void Interpolate(const CColorValue&, const CColorValue&, float) {}
    void AddScaled(const CColorValue&, const CColorValue&, float) {}
    void Difference(const CColorValue&, const CColorValue&) {}
};
class CQuaternionValue : public CFourFloatValue {
public:
    void Interpolate(const CQuaternionValue& a, const CQuaternionValue& b, float t);
    void AddScaled(const CQuaternionValue& a, const CQuaternionValue& d, float t);
    void Difference(const CQuaternionValue& a, const CQuaternionValue& b);
};
class CPosRotScaleValue : public CAnimatedValue {
public:
    void Reset() override { position = {}, rotation = {}, scale = {1, 1, 1}; }
    // Also known as LerpPosRotScale.
    void Interpolate(const CPosRotScaleValue& a, const CPosRotScaleValue& b, float t);
    void AddScaled(const CPosRotScaleValue& a, const CPosRotScaleValue& d, float t);
    void Difference(const CPosRotScaleValue& a, const CPosRotScaleValue& b);
    AnimVec3 position;
    AnimQuat rotation;
    AnimVec3 scale{1, 1, 1};
};

// The pose blend the skeletal animation uses.
inline void LerpPosRotScale(CPosRotScaleValue& out, const CPosRotScaleValue& a, const CPosRotScaleValue& b, float t) {
    out.Interpolate(a, b, t);
}

AnimQuat QuaternionSlerp(const AnimQuat& a, const AnimQuat& b, float t);
// The rotation a followed by b (the Hamilton product b * a).
AnimQuat QuaternionMultiply(const AnimQuat& a, const AnimQuat& b);

// Channels. The quaternion channel of the engine core copies keys; this one also slerps.
class CQuaternionSlerpChannel : public CQuaternionChannel {
public:
    CQuaternionSlerpChannel(CAnimationKeyTrack* track, CFourFloatValue* value) : CQuaternionChannel(track, value) {}
    void Interpolate(CAnimationKey* a, CAnimationKey* b, float t) override;
};
class CPosRotScaleChannel : public CAnimationChannel {
public:
    CPosRotScaleChannel(CAnimationKeyTrack* track, CPosRotScaleValue* value)
        : CAnimationChannel(track, value, kModeUpdate) {}
    void Interpolate(CAnimationKey* a, CAnimationKey* b, float t) override;
    void SetFromKey(CAnimationKey* key) override;
};
class IAnimationMessageReceiver {
public:
    virtual void OnMessage(int32_t message) = 0;
protected:
    ~IAnimationMessageReceiver() = default;
};
class CMessageChannel : public CAnimationChannel {
public:
    explicit CMessageChannel(CAnimationKeyTrack* track) : CAnimationChannel(track, nullptr, kModeFire) {}
    void SetReceiver(IAnimationMessageReceiver* r) { m_receiver = r; }
    void FireKeys(float fromTime, char fromSide, float toTime, char toSide, bool jump) override;
    void FireKey(CAnimationKey* key) override;
private:
    IAnimationMessageReceiver* m_receiver = nullptr;
};

// Descriptors.
class CAnimationValueType {
public:
    explicit CAnimationValueType(const char* name) : m_name(name) {}
    virtual ~CAnimationValueType() = default;
    virtual CAnimatedValue* CreateValue() const = 0;
    void DestroyValue(CAnimatedValue* v) const { delete v; }
    const char* GetTypeName() const { return m_name; }
private:
    const char* m_name;
};
class CAnimationChannelType {
public:
    explicit CAnimationChannelType(const char* name) : m_name(name) {}
    virtual ~CAnimationChannelType() = default;
    // The channel writes into value (null for "Message"); the caller keeps the value.
    virtual CAnimationChannel* CreateChannel(CAnimationKeyTrack* track, CAnimatedValue* value) const = 0;
    void DestroyChannel(CAnimationChannel* c) const { delete c; }
    const char* GetTypeName() const { return m_name; }
    // The value kind the channel writes; null for "Message".
    virtual const CAnimationValueType* GetValueType() const = 0;
private:
    const char* m_name;
};
// Creates every descriptor once; a second call creates nothing.
void RegisterAnimationChannelTypes();
// Deletes them; every accessor then answers null.
void UnregisterAnimationChannelTypes();

enum class EAnimationKind { Color, Quaternion, PosRotScale, Message };
const CAnimationKeyType* GetAnimationKeyType(EAnimationKind kind);
const CAnimationChannelType* GetAnimationChannelType(EAnimationKind kind);
const CAnimationValueType* GetAnimationValueType(EAnimationKind kind);
// The channel type of a key type made by RegisterAnimationChannelTypes, else null.
const CAnimationChannelType* GetChannelTypeOfKeys(const CAnimationKeyType* keyType);

// The kind of a channel (null for a channel of no registered kind), the value type it
// writes (null for "Message") and whether a track's keys are of its kind.
std::optional<EAnimationKind> GetChannelKind(const CAnimationChannel& channel);
const CAnimationValueType* GetChannelValueType(const CAnimationChannel& channel);
bool ChannelAcceptsTrack(const CAnimationChannel& channel, const CAnimationKeyTrack& track);

// A channel for a track with its own target value (none for "Message"); null when the
// track's key type is not a registered kind.
struct CBoundChannel {
    std::unique_ptr<CAnimationChannel> channel;
    std::unique_ptr<CAnimatedValue> target;
};
CBoundChannel CreateChannelForTrack(CAnimationKeyTrack* track);

}  // namespace brisko
