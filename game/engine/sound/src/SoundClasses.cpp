#include "app/SoundClasses.h"

#include "app/CSound.h"
#include "app/CSoundAsset.h"
#include "app/CSoundEngine.h"
#include "app/CSoundHighPassFilter.h"
#include "app/CSoundLowPassFilter.h"
#include "app/CSoundPitchShiftFilter.h"

namespace brisko {

const ClassInfoGetter* SoundClassTable(size_t& count) {
    static const ClassInfoGetter table[] = {&CSound::GetClassInfo, &CSoundEngine::GetClassInfo,
                                            &CSoundLowPassFilter::GetClassInfo,
                                            &CSoundPitchShiftFilter::GetClassInfo,
                                            &CSoundHighPassFilter::GetClassInfo,
                                            &CSoundAsset::GetClassInfo};
    count = sizeof table / sizeof table[0];
    return table;
}

void RegisterSoundClasses() {
    size_t count = 0;
    const ClassInfoGetter* table = SoundClassTable(count);
    RegisterClassTable(table, count);
}

}  // namespace brisko
