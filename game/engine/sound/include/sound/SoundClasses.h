#pragma once
// Registration of the sound classes, in the order of the game's class list.
#include <cstddef>

#include "core/ClassRegistration.h"

namespace brisko {

const ClassInfoGetter* SoundClassTable(size_t& count);
void RegisterSoundClasses();

}  // namespace brisko
