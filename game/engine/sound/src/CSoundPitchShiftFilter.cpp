/*
 * Pitch shift filter that passes its sound and parameters to the filter instance and requests
 * activity only when its target is playing or it has none.
 */
#include "sound/CSoundPitchShiftFilter.h"

#include "sound/CSound.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CSoundPitchShiftFilter, CBaseClass, false)

void CSoundPitchShiftFilter::RegisterProperties(CClassInfo* ci) {
    RegisterFilterProperties(ci, "Pitch", 1.0f, "FFTSize", 1024.0f);
}

void CSoundPitchShiftFilter::SetSound(CSound* sound) {
    if (!IsInitialized() || SoundIsDying()) {
        m_instance.SetTarget(nullptr);
        StoreSound(sound);
        return;
    }
    m_instance.SetTarget(sound);
    StoreSound(sound);
    // Both stored parameters are sent again with the new sound, even if unchanged.
    ApplyParameter(0);
    ApplyParameter(1);
}

void CSoundPitchShiftFilter::SetIsActived(bool active) {
    m_isActived = active;
    if (!IsInitialized()) return;
    CSound* target = m_instance.GetTarget();
    // Judged only at this call: a sound started later needs SetIsActived(true) again.
    m_requestedActive = active && (target == nullptr || target->GetInstance().IsPlaying());
    m_instance.SetActive(m_requestedActive);
}

void CSoundPitchShiftFilter::SetParameter(int index, float value) {
    m_parameters[index] = value;
    if (IsInitialized()) ApplyParameter(index);
}

}  // namespace brisko
