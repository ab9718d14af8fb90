#pragma once
// A resonant high-pass DSP on a sound's channel or on the whole output.
#include "sound/CSoundFilter.h"
#include "core/ClassMacros.h"

namespace brisko {

class CSoundHighPassFilter : public CSoundFilter {
    BRISKO_REFLECTED_CLASS(CSoundHighPassFilter, CBaseClass)
public:
    CSoundHighPassFilter() : CSoundFilter(sound::DspType::HighPass) { BRISKO_CONSTRUCT_CLASS(); }
};

}  // namespace brisko
