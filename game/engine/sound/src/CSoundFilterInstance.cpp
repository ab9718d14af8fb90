/*
 * Holds one library DSP and connects it either to the output of the whole system or to the channel
 * of a target sound. SetActive does the connecting and Follow keeps the filter in the target's
 * list, so that a dying sound can call ForgetTarget. Calls on the DSP are guarded by SystemAlive.
 */
#include "sound/CSoundFilterInstance.h"

#include "sound/CSound.h"
#include "sound/CSoundEngine.h"
#include "platform/sound.h"

namespace brisko {

CSoundFilterInstance::~CSoundFilterInstance() { Destroy(); }

bool CSoundFilterInstance::SystemAlive() const {
    // DSPs die with their system: after the engine is gone the handles are not touched.
    return m_system != nullptr && m_system == CSoundEngine::GetEngineSystem();
}

void CSoundFilterInstance::Create(sound::DspType type) {
    Destroy();
    m_system = CSoundEngine::GetEngineSystem();
    // With no system the handle stays null from Destroy, and later calls then do nothing.
    if (m_system && m_system->CreateDspByType(type, &m_dsp) != sound::kOk) m_dsp = nullptr;
}

void CSoundFilterInstance::Destroy() {
    // Leaves the target's list first, while m_target still says whose list that is.
    Follow(false);
    m_target = nullptr;
    if (m_dsp && SystemAlive()) {
        m_dsp->Remove();
        m_dsp->Release();
    }
    m_dsp = nullptr;
}

void CSoundFilterInstance::Follow(bool on) {
    if (on == m_following) return;
    if (m_target) {
        if (on) m_target->GetInstance().AttachFilter(this);
        else m_target->GetInstance().DetachFilter(this);
    }
    // Without a target there is no list to be in, so asking to follow leaves this false.
    m_following = on && m_target != nullptr;
}

void CSoundFilterInstance::SetTarget(CSound* sound) {
    if (sound == m_target) return;
    // Following carries over from the old target to the new one. It is read before Follow(false)
    // clears it.
    const bool wanted = m_following;
    Follow(false);
    m_target = sound;
    Follow(wanted);
}

void CSoundFilterInstance::ForgetTarget(CSoundInstance* holder) {
    if (m_target && &m_target->GetInstance() == holder) {
        // Cleared directly, without DetachFilter, because the holder is being destroyed together
        // with its list.
        m_following = false;
        m_target = nullptr;
    }
}

void CSoundFilterInstance::SetActive(bool active) {
    if (!m_dsp || !SystemAlive()) return;
    bool isActive = false;
    m_dsp->GetActive(&isActive);
    if (active) {
        // Registered with the target so that its end clears the target.
        Follow(true);
        // An active DSP is already connected, so adding it again is skipped.
        if (isActive) return;
        if (!m_target) m_system->AddDsp(m_dsp);
        else if (m_target->GetInstance().HasChannel()) AttachToChannel(m_target->GetInstance().GetChannel());
    } else {
        Follow(false);
        if (!isActive) return;
        m_dsp->SetActive(false);
        m_dsp->Remove();
    }
}

void CSoundFilterInstance::AttachToChannel(sound::Channel* channel) {
    if (channel && m_dsp && SystemAlive()) channel->AddDsp(m_dsp);
}

float CSoundFilterInstance::SetParameter(int index, float value) {
    if (m_dsp && SystemAlive()) m_dsp->SetParameter(index, value);
    return GetParameter(index);
}

float CSoundFilterInstance::GetParameter(int index) const {
    float value = 0.0f;
    if (m_dsp && SystemAlive()) m_dsp->GetParameter(index, &value);
    return value;
}

}  // namespace brisko
