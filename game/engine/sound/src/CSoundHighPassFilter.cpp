/*
 * Registers the filter's two properties, CutOff starting at 5000 and Resonance at 1.
 */
#include "sound/CSoundHighPassFilter.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CSoundHighPassFilter, CBaseClass, false)

void CSoundHighPassFilter::RegisterProperties(CClassInfo* ci) {
    RegisterFilterProperties(ci, "CutOff", 5000.0f, "Resonance", 1.0f);
}

}  // namespace brisko
