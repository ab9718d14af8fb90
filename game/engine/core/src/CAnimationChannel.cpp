#include "core/CAnimationChannel.h"

#include <cstring>

namespace brisko {

void CAnimationChannel::Update(float time) {
    if (!m_value) return;
    CAnimationKey* k = FindKeyAtOrBefore(*m_track, time, m_cachedKey);
    if (k) {
        m_cachedKey = k;
        if (k->next) {
            Interpolate(k, k->next, (time - k->time) / (k->next->time - k->time));
            return;
        }
        if (k->time == time) {
            SetFromKey(k);
            return;
        }
    }
    // Before the first key, past the last one, or no keys: the kind's default.
    m_value->Reset();
}

void CAnimationChannel::FireKeys(float fromTime, char fromSide, float toTime, char toSide, bool jump) {
    int direction;
    if (toTime > fromTime) direction = 1;
    else if (fromTime > toTime) direction = -1;
    else {
        int d = SideWeight(fromSide) - SideWeight(toSide);
        if (d == 0) return;
        direction = d < 0 ? 1 : -1;
    }
    if (direction > 0) {
        CAnimationKey* p = FindFirstKeyAtOrAfter(*m_track, fromTime, fromSide);
        CAnimationKey* q = FindLastKeyAtOrBefore(*m_track, toTime, toSide);
        if (!p || !q || CompareAnimationKeys(p->time, p->GetSide(), q->time, q->GetSide()) > 0) return;
        for (CAnimationKey* k = p;; k = k->next) {
            uint16_t f = k->GetFlags();
            if (!(f & CAnimationKey::kNotForwards) && !((f & CAnimationKey::kNotOnJump) && jump)) FireKey(k);
            if (k == q || !k->next) break;
        }
    } else {
        CAnimationKey* p = FindLastKeyAtOrBefore(*m_track, fromTime, fromSide);
        CAnimationKey* q = FindFirstKeyAtOrAfter(*m_track, toTime, toSide);
        if (!p || !q || CompareAnimationKeys(p->time, p->GetSide(), q->time, q->GetSide()) < 0) return;
        for (CAnimationKey* k = p;; k = k->previous) {
            uint16_t f = k->GetFlags();
            if (!(f & CAnimationKey::kNotBackwards) && !((f & CAnimationKey::kNotOnJump) && jump)) FireKey(k);
            if (k == q || !k->previous) break;
        }
    }
}

void CAnimationChannel::FireKey(CAnimationKey*) {}
void CAnimationChannel::Interpolate(CAnimationKey*, CAnimationKey*, float) {}
void CAnimationChannel::SetFromKey(CAnimationKey*) {}

void CColorChannel::Interpolate(CAnimationKey* a, CAnimationKey* b, float fraction) {
    auto* out = static_cast<CFourFloatValue*>(m_value)->value;
    const float* va = static_cast<CFourFloatKey*>(a)->value;
    const float* vb = static_cast<CFourFloatKey*>(b)->value;
    if (fraction == 0.0f) {
        std::memcpy(out, va, sizeof(float) * 4);
    } else if (fraction == 1.0f) {
        std::memcpy(out, vb, sizeof(float) * 4);
    } else {
        for (int i = 0; i < 4; ++i) out[i] = va[i] * (1.0f - fraction) + vb[i] * fraction;
    }
}

void CColorChannel::SetFromKey(CAnimationKey* key) {
    std::memcpy(static_cast<CFourFloatValue*>(m_value)->value, static_cast<CFourFloatKey*>(key)->value,
                sizeof(float) * 4);
}

void CQuaternionChannel::SetFromKey(CAnimationKey* key) {
    std::memcpy(static_cast<CFourFloatValue*>(m_value)->value, static_cast<CFourFloatKey*>(key)->value,
                sizeof(float) * 4);
}

}  // namespace brisko
