/*
 * Drives a set of track players as one clip that is itself a time cursor, so a single call to
 * advance, seek or change a setting reaches the channels too. The constructor makes a player for
 * each track that yields a channel, and the entry keeps the value that GetPose later reads. The
 * clip's own length is derived from its channels and stays 0 when they do not share one.
 */
#include "animation/CSkeletalAnimationClip.h"

#include "animation/AnimationKinds.h"
#include "animation/CAnimationTrackPlayer.h"
#include "animation/CAnimationData.h"

namespace brisko {

CSkeletalAnimationClip::CSkeletalAnimationClip(CAnimationData* data) : m_data(data) {
    // Resets the cursor settings first, as the loop below copies them into each player.
    Initialize();
    if (!data) return;
    channels.reserve(data->GetTrackCount());
    for (size_t i = 0; i < data->GetTrackCount(); ++i) {
        CAnimationTrack* track = data->GetTrack(i);
        CBoundChannel bound = CreateChannelForTrack(track);
        if (!bound.channel) continue;
        auto player = std::make_unique<CAnimationTrackPlayer>(track, std::move(bound.channel));
        player->SetSeparateStartEvent(separateStartEvent);
        player->SetLooping(looping);
        player->SetSpeed(speed);
        ChannelEntry* entry = AddChannel(std::move(player), data->GetTrackName(i));
        // The entry takes over the value object, which keeps it alive as long as the channel's
        // player.
        entry->value = std::move(bound.target);
    }
}

CPosRotScaleValue* CSkeletalAnimationClip::GetPose(size_t i) const {
    if (i >= channels.size()) return nullptr;
    // The checked cast gives null for a value of another type, and callers skip such a channel.
    return dynamic_cast<CPosRotScaleValue*>(channels[i]->value.get());
}

void CSkeletalAnimationClip::Initialize() {
    ResetCursor();
    channels.clear();
    allChannelsFixed = equalChannelLengths = true;
}

CSkeletalAnimationClip::ChannelEntry* CSkeletalAnimationClip::AddChannel(std::unique_ptr<CAnimationCursor> cursor,
                                                                         const std::string& name) {
    auto entry = std::make_unique<ChannelEntry>();
    entry->name = name;
    entry->binding = cursor->GetBinding();
    entry->userValue = cursor->userValue;
    if (!cursor->HasFixedLength()) {
        allChannelsFixed = equalChannelLengths = false;
        length = 0.0f;
    } else if (equalChannelLengths) {
        // A length of 0 means none is set yet. Lengths 2 and 2 give 2; a following 3 sets it back
        // to 0 and clears equalChannelLengths, so later channels no longer change it.
        const float l = cursor->length;
        if (length == 0.0f) {
            length = l;
        } else if (length != l) {
            equalChannelLengths = false;
            length = 0.0f;
        }
    }
    entry->cursor = std::move(cursor);
    channels.push_back(std::move(entry));
    return channels.back().get();
}

void CSkeletalAnimationClip::Advance(float dt) {
    // The channels get dt unscaled because each cursor applies its own speed: at speed 2 a dt of
    // 0.1 moves it by 0.2. Each also wraps at its own length.
    for (auto& c : channels)
        if (c->enabled) c->cursor->Advance(dt);
    // Without channels the clip has nothing to time.
    if (!channels.empty()) CAnimationCursor::Advance(dt);
}

void CSkeletalAnimationClip::SetTime(float t, bool keepReached) {
    for (auto& c : channels) c->cursor->SetTime(t, keepReached);
    CAnimationCursor::SetTime(t, keepReached);
}

void CSkeletalAnimationClip::OnSpeedChange(float, float newSpeed) {
    // The base setter calls this hook before storing the speed, so the channels need the new value
    // from the argument.
    for (auto& c : channels) c->cursor->SetSpeed(newSpeed);
}

void CSkeletalAnimationClip::OnPause() {
    for (auto& c : channels) c->cursor->SetPaused(true);
}

void CSkeletalAnimationClip::OnResume() {
    for (auto& c : channels) c->cursor->SetPaused(false);
}

void CSkeletalAnimationClip::OnLoopChange(bool b) {
    for (auto& c : channels) c->cursor->SetLooping(b);
}

void CSkeletalAnimationClip::OnSeparateStartChange(bool b) {
    for (auto& c : channels) c->cursor->SetSeparateStartEvent(b);
}

}  // namespace brisko
