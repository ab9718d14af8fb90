#pragma once
// A pitch-shift DSP. Unlike the pass filters it pushes its parameters to the DSP when
// it gets a sound, always passes a parameter on, and asks for activity only while its
// sound plays.
#include "sound/CSoundFilter.h"
#include "core/ClassMacros.h"

namespace brisko {

class CSoundPitchShiftFilter : public CSoundFilter {
    BRISKO_REFLECTED_CLASS(CSoundPitchShiftFilter, CBaseClass)
public:
    CSoundPitchShiftFilter() : CSoundFilter(sound::DspType::PitchShift) { BRISKO_CONSTRUCT_CLASS(); }

    void SetSound(CSound* sound) override;
    void SetIsActived(bool active) override;
    void SetParameter(int index, float value) override;
    bool GetRequestedActive() const { return m_requestedActive; }

protected:
    bool ReadsBackOnInitialize() const override { return false; }

private:
    bool m_requestedActive = false;
};

}  // namespace brisko
