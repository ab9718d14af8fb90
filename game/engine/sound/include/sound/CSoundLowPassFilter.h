#pragma once
// A resonant low-pass DSP on a sound's channel or on the whole output.
#include "sound/CSoundFilter.h"
#include "core/ClassMacros.h"

namespace brisko {

class CSoundLowPassFilter : public CSoundFilter {
    BRISKO_REFLECTED_CLASS(CSoundLowPassFilter, CBaseClass)
public:
    CSoundLowPassFilter() : CSoundFilter(sound::DspType::LowPass) { BRISKO_CONSTRUCT_CLASS(); }
};

}  // namespace brisko
