/*
 * Lists the class info getters of the sound module in one table and hands that table to the class
 * registration.
 */
#include "sound/SoundClasses.h"

#include "sound/CSound.h"
#include "sound/CSoundAsset.h"
#include "sound/CSoundEngine.h"
#include "sound/CSoundHighPassFilter.h"
#include "sound/CSoundLowPassFilter.h"
#include "sound/CSoundPitchShiftFilter.h"

namespace brisko {

// The table is static, so the returned pointer stays valid after the call. The number of entries
// comes back through count.
const ClassInfoGetter* SoundClassTable(size_t& count) {
    static const ClassInfoGetter table[] = {&CSound::GetClassInfo, &CSoundEngine::GetClassInfo,
                                            &CSoundLowPassFilter::GetClassInfo,
                                            &CSoundPitchShiftFilter::GetClassInfo,
                                            &CSoundHighPassFilter::GetClassInfo,
                                            &CSoundAsset::GetClassInfo};
    // Taken from the array itself, so a new entry needs no other change here.
    count = sizeof table / sizeof table[0];
    return table;
}

void RegisterSoundClasses() {
    size_t count = 0;
    const ClassInfoGetter* table = SoundClassTable(count);
    RegisterClassTable(table, count);
}

}  // namespace brisko
