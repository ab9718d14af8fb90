/*
 * Connects a time cursor to the channel of one track, turning cursor events into channel calls
 * chosen by the channel's mode bits. The update bit has the channel evaluated at each new time,
 * while the fire bit hands it the interval just crossed so it can fire keys.
 */
#include "animation/CAnimationTrackPlayer.h"

namespace brisko {

CAnimationTrackPlayer::CAnimationTrackPlayer(CAnimationTrack* track, std::unique_ptr<CAnimationChannel> channel)
    : m_track(track), m_channel(std::move(channel)) {
    // The cursor stops or wraps at the track's length; without a track that is 0.
    length = track ? track->length : 0.0f;
}

// The value the channel writes: what the clip's owner binds a bone to.
uintptr_t CAnimationTrackPlayer::GetBinding() {
    return m_channel ? reinterpret_cast<uintptr_t>(m_channel->GetValue()) : 0;
}

void CAnimationTrackPlayer::OnTimeChanged(float t) {
    if (m_channel && (m_channel->GetMode() & CAnimationChannel::kModeUpdate)) m_channel->Update(t);
}

void CAnimationTrackPlayer::OnCrossed(float fromTime, char fromSide, float toTime, char toSide, bool jump) {
    if (m_channel && (m_channel->GetMode() & CAnimationChannel::kModeFire))
        m_channel->FireKeys(fromTime, fromSide, toTime, toSide, jump);
}

}  // namespace brisko
