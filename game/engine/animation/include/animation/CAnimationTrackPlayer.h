#pragma once
// The cursor of one track: hands its time to its channel's evaluation and its crossed
// stretches to the channel's key firing, as the channel's flags ask.
#include <memory>

#include "animation/CAnimationCursor.h"
#include "animation/CAnimationTrack.h"
#include "core/CAnimationChannel.h"

namespace brisko {

class CAnimationTrackPlayer : public CAnimationCursor {
public:
    // Owns the channel; the track is not owned. The length is the track's.
    CAnimationTrackPlayer(CAnimationTrack* track, std::unique_ptr<CAnimationChannel> channel);

    bool HasFixedLength() override { return true; }
    uintptr_t GetBinding() override;
    void OnTimeChanged(float t) override;
    void OnCrossed(float fromTime, char fromSide, float toTime, char toSide, bool jump) override;

    CAnimationTrack* GetTrack() const { return m_track; }
    CAnimationChannel* GetChannel() const { return m_channel.get(); }

private:
    CAnimationTrack* m_track;
    std::unique_ptr<CAnimationChannel> m_channel;
};

}  // namespace brisko
