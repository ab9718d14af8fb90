#pragma once
// Registration of the particle system's classes in the class table.
#include <cstddef>

#include "core/ClassRegistration.h"

namespace brisko {

const ClassInfoGetter* ParticleClassTable(size_t& count);
void RegisterParticleClasses();

}  // namespace brisko
