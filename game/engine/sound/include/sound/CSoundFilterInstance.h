#pragma once
// The DSP effect of one sound filter and where it is attached: the channel of a target
// sound, or the whole output when there is no target.
#include "platform/sound/Types.h"

namespace sound {
class Channel;
class Dsp;
class System;
}  // namespace sound

namespace brisko {

class CSound;
class CSoundInstance;

class CSoundFilterInstance {
public:
    CSoundFilterInstance() = default;
    ~CSoundFilterInstance();
    CSoundFilterInstance(const CSoundFilterInstance&) = delete;
    CSoundFilterInstance& operator=(const CSoundFilterInstance&) = delete;

    // Takes the engine's system and creates the DSP; any earlier DSP is released.
    void Create(sound::DspType type);
    // Removes and releases the DSP and leaves the target sound.
    void Destroy();

    void SetActive(bool active);
    // The target sound; a filter wanted active stays registered with its new target.
    void SetTarget(CSound* sound);
    CSound* GetTarget() const { return m_target; }
    // Parameter `index` after setting it; 0 without a DSP.
    float SetParameter(int index, float value);
    float GetParameter(int index) const;

    // Adds the DSP to that channel (the target's channel when the filter is activated).
    void AttachToChannel(sound::Channel* channel);
    // The target sound's holder is going away.
    void ForgetTarget(CSoundInstance* holder);

    sound::Dsp* GetDsp() const { return m_dsp; }
    sound::System* GetSystem() const { return m_system; }

private:
    bool SystemAlive() const;
    void Follow(bool on);

    CSound* m_target = nullptr;
    sound::System* m_system = nullptr;
    sound::Dsp* m_dsp = nullptr;
    bool m_following = false;   // registered with the target's holder
};

}  // namespace brisko
