#pragma once
// A cursor that drives one channel cursor per track of a loaded animation.
#include <memory>
#include <string>
#include <vector>

#include "animation/CAnimationCursor.h"
#include "core/CAnimationChannel.h"

namespace brisko {

class CPosRotScaleValue;
class CAnimationData;

class CSkeletalAnimationClip : public CAnimationCursor {
public:
    struct ChannelEntry {
        std::string name;
        uintptr_t binding = 0;
        uintptr_t userValue = 0;
        std::unique_ptr<CAnimatedValue> value;   // what the cursor's channel writes, when owned here
        std::unique_ptr<CAnimationCursor> cursor;
        bool enabled = true;
    };

    CSkeletalAnimationClip() { Initialize(); }
    // One track player with its channel and value per track of the data, in order; tracks of
    // no registered kind are left out. The data is not owned and must outlive the clip.
    explicit CSkeletalAnimationClip(CAnimationData* data);

    void Initialize();
    ChannelEntry* AddChannel(std::unique_ptr<CAnimationCursor> cursor, const std::string& name);

    void Advance(float dt) override;
    void SetTime(float t, bool keepReached) override;
    void OnSpeedChange(float oldSpeed, float newSpeed) override;
    void OnPause() override;
    void OnResume() override;
    void OnLoopChange(bool looping) override;
    void OnSeparateStartChange(bool flag) override;
    bool HasFixedLength() override { return allChannelsFixed && equalChannelLengths; }
    uintptr_t GetBinding() override { return 0; }
    float GetTime() override { return channels.empty() ? 0.0f : channels[0]->cursor->GetTime(); }

    // The pose entry i's channel writes, or null when it writes none of that kind.
    CPosRotScaleValue* GetPose(size_t i) const;
    CAnimationData* GetData() const { return m_data; }

    std::vector<std::unique_ptr<ChannelEntry>> channels;
    bool allChannelsFixed = true;
    bool equalChannelLengths = true;

private:
    CAnimationData* m_data = nullptr;
};

}  // namespace brisko
