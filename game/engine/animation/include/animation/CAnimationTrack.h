#pragma once
// A loaded animation's key list: the engine's key track plus the length the file reader
// sets, with the searches the players use.
#include "core/CAnimationKeyTrack.h"

namespace brisko {

class CAnimationTrack : public CAnimationKeyTrack {
public:
    explicit CAnimationTrack(const CAnimationKeyType* type) : CAnimationKeyTrack(type) {}

    // The last key with time <= t, searched from hint (or the first key); null before the
    // first key or on an empty track.
    CAnimationKey* FindKey(float t, CAnimationKey* hint) const { return FindKeyAtOrBefore(*this, t, hint); }
    CAnimationKey* LastKeyAtOrBefore(float t, char side) const { return FindLastKeyAtOrBefore(*this, t, side); }
    CAnimationKey* FirstKeyAtOrAfter(float t, char side) const { return FindFirstKeyAtOrAfter(*this, t, side); }

    float length = 0.0f;
};

}  // namespace brisko
