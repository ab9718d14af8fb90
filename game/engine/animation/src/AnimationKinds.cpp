/*
 * Turns pairs of animation keys into values and keeps the process-wide table that says which key,
 * value and channel classes belong together. Value classes blend, add and subtract whole values,
 * while channels do the same blending straight from two keys into the value they were bound to.
 * Registration has to run first: until then the lookups answer null and no channel can be made for
 * a track. CreateChannelForTrack then goes from the track's key type to its table entry, and from
 * there to a new value and a channel writing into it.
 */
#include "animation/AnimationKinds.h"

#include <cmath>
#include <cstring>
#include <type_traits>

#include "platform/gfx/D3DX.h"

namespace brisko {

AnimQuat QuaternionSlerp(const AnimQuat& a, const AnimQuat& b, float t) {
    gfx::D3DXQUATERNION qa{a.x, a.y, a.z, a.w}, qb{b.x, b.y, b.z, b.w}, out;
    gfx::D3DXQuaternionSlerp(&out, &qa, &qb, t);
    return {out.x, out.y, out.z, out.w};
}

AnimQuat QuaternionMultiply(const AnimQuat& a, const AnimQuat& b) {
    gfx::D3DXQUATERNION qa{a.x, a.y, a.z, a.w}, qb{b.x, b.y, b.z, b.w}, out;
    gfx::D3DXQuaternionMultiply(&out, &qa, &qb);
    return {out.x, out.y, out.z, out.w};
}

namespace {

AnimQuat Q(const float v[4]) { return {v[0], v[1], v[2], v[3]}; }
void Store(float v[4], const AnimQuat& q) { v[0] = q.x, v[1] = q.y, v[2] = q.z, v[3] = q.w; }
// Weighs both ends instead of adding t * (b - a), so t = 1 gives b without rounding. t is not
// clamped: from 2 to 6, t = 0.25 gives 3 and t = 1.5 gives 8.
AnimVec3 Lerp(const AnimVec3& a, const AnimVec3& b, float t) {
    return {a.x * (1 - t) + b.x * t, a.y * (1 - t) + b.y * t, a.z * (1 - t) + b.z * t};
}

}  // namespace

// The ends are copied, so a value that sits on a key keeps its exact floats and costs no slerp.
// The inputs are read before the store, so this value may also be a or b.
void CQuaternionValue::Interpolate(const CQuaternionValue& a, const CQuaternionValue& b, float t) {
    if (t == 0.0f) Store(value, Q(a.value));
    else if (t == 1.0f) Store(value, Q(b.value));
    else Store(value, QuaternionSlerp(Q(a.value), Q(b.value), t));
}

// Works on the four floats separately, as the counterpart of Difference: adding the difference a -
// b to b at t = 1 gives a back, up to rounding. The result is not normalised. At t = 0 d does not
// enter the sum at all.
void CQuaternionValue::AddScaled(const CQuaternionValue& a, const CQuaternionValue& d, float t) {
    for (int i = 0; i < 4; ++i) value[i] = t == 0.0f ? a.value[i] : a.value[i] + d.value[i] * t;
}

void CQuaternionValue::Difference(const CQuaternionValue& a, const CQuaternionValue& b) {
    for (int i = 0; i < 4; ++i) value[i] = a.value[i] - b.value[i];
}

// Each member is computed only from the same member of a and b, so the pose can be blended in
// place, with this as a or b.
void CPosRotScaleValue::Interpolate(const CPosRotScaleValue& a, const CPosRotScaleValue& b, float t) {
    if (t == 0.0f) {
        position = a.position, rotation = a.rotation, scale = a.scale;
    } else if (t == 1.0f) {
        position = b.position, rotation = b.rotation, scale = b.scale;
    } else {
        rotation = QuaternionSlerp(a.rotation, b.rotation, t);
        position = Lerp(a.position, b.position, t);
        scale = Lerp(a.scale, b.scale, t);
    }
}

// Layers d on top of a with weight t. Position adds up, but scale moves towards d.scale rather
// than being multiplied by it: with a at position 10 and scale 1, d at position 4 and scale 3, t =
// 0.5 gives position 12 and scale 2.
void CPosRotScaleValue::AddScaled(const CPosRotScaleValue& a, const CPosRotScaleValue& d, float t) {
    if (t == 0.0f) {
        position = a.position, rotation = a.rotation, scale = a.scale;
        return;
    }
    // The full-weight rotation, a followed by d; the slerp below goes only the fraction t of the
    // way to it.
    const AnimQuat q = QuaternionMultiply(a.rotation, d.rotation);
    const AnimVec3 ap = a.position, as = a.scale;
    rotation = QuaternionSlerp(a.rotation, q, t);
    position = {ap.x + d.position.x * t, ap.y + d.position.y * t, ap.z + d.position.z * t};
    scale = Lerp(as, d.scale, t);
}

void CPosRotScaleValue::Difference(const CPosRotScaleValue& a, const CPosRotScaleValue& b) {
    // The conjugate undoes a rotation only for a unit quaternion, so b.rotation must be
    // normalised. Equal rotations then give the identity.
    const AnimQuat conj{-b.rotation.x, -b.rotation.y, -b.rotation.z, b.rotation.w};
    // conj(b) * a: the rotation a followed by conj(b).
    rotation = QuaternionMultiply(a.rotation, conj);
    position = {a.position.x - b.position.x, a.position.y - b.position.y, a.position.z - b.position.z};
    // Scale is kept as a's own, not as a difference, because AddScaled blends towards d.scale.
    scale = a.scale;
}

void CQuaternionSlerpChannel::Interpolate(CAnimationKey* a, CAnimationKey* b, float t) {
    float* out = static_cast<CFourFloatValue*>(m_value)->value;
    // Both keys are read before t is looked at, so neither may be null, even at t = 0 or 1. The
    // casts are unchecked: the track must hold four-float keys.
    const AnimQuat qa = Q(static_cast<CFourFloatKey*>(a)->value), qb = Q(static_cast<CFourFloatKey*>(b)->value);
    if (t == 0.0f) Store(out, qa);
    else if (t == 1.0f) Store(out, qb);
    else Store(out, QuaternionSlerp(qa, qb, t));
}

void CPosRotScaleChannel::Interpolate(CAnimationKey* a, CAnimationKey* b, float t) {
    auto* ka = static_cast<CPosRotScaleKey*>(a);
    auto* kb = static_cast<CPosRotScaleKey*>(b);
    auto* out = static_cast<CPosRotScaleValue*>(m_value);
    // At the ends only the one key is read, so b is not touched at t = 0, nor a at t = 1.
    if (t == 0.0f) {
        SetFromKey(a);
    } else if (t == 1.0f) {
        SetFromKey(b);
    } else {
        // Computed aside, then stored, so the target never holds a half-written pose.
        CPosRotScaleValue scratch;
        scratch.rotation = QuaternionSlerp(ka->rotation, kb->rotation, t);
        scratch.position = Lerp(ka->position, kb->position, t);
        scratch.scale = Lerp(ka->scale, kb->scale, t);
        out->position = scratch.position, out->rotation = scratch.rotation, out->scale = scratch.scale;
    }
}

void CPosRotScaleChannel::SetFromKey(CAnimationKey* key) {
    auto* k = static_cast<CPosRotScaleKey*>(key);
    auto* out = static_cast<CPosRotScaleValue*>(m_value);
    out->position = k->position, out->rotation = k->rotation, out->scale = k->scale;
}

// Without a receiver the whole stretch is dropped, not queued: a receiver set later does not get
// the messages passed over before.
void CMessageChannel::FireKeys(float fromTime, char fromSide, float toTime, char toSide, bool jump) {
    if (m_receiver) CAnimationChannel::FireKeys(fromTime, fromSide, toTime, toSide, jump);
}

void CMessageChannel::FireKey(CAnimationKey* key) {
    // Checked again because FireKey is public and can be reached without going through FireKeys.
    if (m_receiver) m_receiver->OnMessage(static_cast<CMessageKey*>(key)->message);
}

namespace {

template <typename V>
class ValueType final : public CAnimationValueType {
public:
    using CAnimationValueType::CAnimationValueType;
    CAnimatedValue* CreateValue() const override { return new V(); }
};

template <typename C, typename V>
class ChannelType final : public CAnimationChannelType {
public:
    // Takes the address of the table's value slot, not the value type itself, so GetValueType
    // reads whatever the slot holds at the time of the call. A null address marks a kind without
    // values.
    ChannelType(const char* name, const CAnimationValueType* const* valueType)
        : CAnimationChannelType(name), m_valueType(valueType) {}
    CAnimationChannel* CreateChannel(CAnimationKeyTrack* track, CAnimatedValue* value) const override {
        // With V as void the channel class has no value to write, and the value argument is
        // ignored.
        if constexpr (std::is_same_v<V, void>) {
            return new C(track);
        } else {
            return new C(track, static_cast<V*>(value));
        }
    }
    const CAnimationValueType* GetValueType() const override { return m_valueType ? *m_valueType : nullptr; }

private:
    const CAnimationValueType* const* m_valueType;
};

// One row of the table, owning its three descriptors through raw pointers;
// UnregisterAnimationChannelTypes deletes them. values stays null for "Message".
struct Kind {
    CAnimationKeyType* keys = nullptr;
    CAnimationChannelType* channels = nullptr;
    const CAnimationValueType* values = nullptr;
};
// Indexed by EAnimationKind, so the size must follow the number of its enumerators. Access takes
// no lock.
Kind g_kinds[4];

// V is the value class the channel's constructor accepts, Value the one that is created. They
// differ for "Color" and "Quaternion", whose channels take the shared four-float base.
template <typename K, bool kChains, typename C, typename V, typename Value>
void RegisterKind(EAnimationKind kind, const char* name) {
    Kind& k = g_kinds[static_cast<int>(kind)];
    // Every slot is tested by itself, so a repeated call keeps the existing descriptors and their
    // addresses, which tracks and GetChannelTypeOfKeys depend on.
    if (!k.keys) k.keys = new CAnimationKeyTypeOf<K, kChains>(name);
    if constexpr (!std::is_same_v<Value, void>) {
        if (!k.values) k.values = new ValueType<Value>(name);
    }
    if (!k.channels) {
        const CAnimationValueType* const* values = std::is_same_v<Value, void> ? nullptr : &k.values;
        k.channels = new ChannelType<C, V>(name, values);
    }
}

}  // namespace

void RegisterAnimationChannelTypes() {
    RegisterKind<CColorKey, false, CColorChannel, CFourFloatValue, CColorValue>(EAnimationKind::Color, "Color");
    RegisterKind<CQuaternionKey, false, CQuaternionSlerpChannel, CFourFloatValue, CQuaternionValue>(
        EAnimationKind::Quaternion, "Quaternion");
    RegisterKind<CPosRotScaleKey, true, CPosRotScaleChannel, CPosRotScaleValue, CPosRotScaleValue>(
        EAnimationKind::PosRotScale, "PosRotScale");
    RegisterKind<CMessageKey, false, CMessageChannel, void, void>(EAnimationKind::Message, "Message");
}

// Key types handed out earlier dangle after this, so tracks that still use them must be gone or
// left alone. A later registration makes new descriptors.
void UnregisterAnimationChannelTypes() {
    for (Kind& k : g_kinds) {
        delete k.keys;
        delete k.channels;
        delete k.values;
        // Clearing the row makes the accessors answer null and lets RegisterKind fill it again.
        k = Kind();
    }
}

const CAnimationKeyType* GetAnimationKeyType(EAnimationKind kind) { return g_kinds[static_cast<int>(kind)].keys; }
const CAnimationChannelType* GetAnimationChannelType(EAnimationKind kind) {
    return g_kinds[static_cast<int>(kind)].channels;
}
const CAnimationValueType* GetAnimationValueType(EAnimationKind kind) {
    return g_kinds[static_cast<int>(kind)].values;
}

// Matches by address, so a key type of the same name made elsewhere is not found here, although
// ChannelAcceptsTrack would accept it.
const CAnimationChannelType* GetChannelTypeOfKeys(const CAnimationKeyType* keyType) {
    if (!keyType) return nullptr;
    for (const Kind& k : g_kinds)
        if (k.keys == keyType) return k.channels;
    return nullptr;
}

// Goes by the channel's class, not by the table, so it also works before registration. A plain
// CQuaternionChannel counts as Quaternion just like the slerping one derived from it.
std::optional<EAnimationKind> GetChannelKind(const CAnimationChannel& channel) {
    const CAnimationChannel* c = &channel;
    if (dynamic_cast<const CPosRotScaleChannel*>(c)) return EAnimationKind::PosRotScale;
    if (dynamic_cast<const CMessageChannel*>(c)) return EAnimationKind::Message;
    if (dynamic_cast<const CQuaternionChannel*>(c)) return EAnimationKind::Quaternion;
    if (dynamic_cast<const CColorChannel*>(c)) return EAnimationKind::Color;
    return std::nullopt;
}

const CAnimationValueType* GetChannelValueType(const CAnimationChannel& channel) {
    const auto kind = GetChannelKind(channel);
    return kind ? GetAnimationValueType(*kind) : nullptr;
}

bool ChannelAcceptsTrack(const CAnimationChannel& channel, const CAnimationKeyTrack& track) {
    const auto kind = GetChannelKind(channel);
    const CAnimationKeyType* keys = track.GetKeyType();
    const CAnimationKeyType* mine = kind ? GetAnimationKeyType(*kind) : nullptr;
    // Compares kind names rather than addresses. The answer is false before registration, when
    // mine is null.
    return mine && keys && std::strcmp(keys->GetKindName(), mine->GetKindName()) == 0;
}

CBoundChannel CreateChannelForTrack(CAnimationKeyTrack* track) {
    CBoundChannel out;
    const CAnimationChannelType* type = track ? GetChannelTypeOfKeys(track->GetKeyType()) : nullptr;
    if (!type) return out;
    // The value comes first because the channel is built with its raw pointer. The caller must
    // keep target for as long as the channel writes. For "Message" target stays null, so success
    // shows in channel alone.
    if (const CAnimationValueType* values = type->GetValueType()) out.target.reset(values->CreateValue());
    out.channel.reset(type->CreateChannel(track, out.target.get()));
    return out;
}

}  // namespace brisko
