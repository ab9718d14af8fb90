#pragma once
// Registers the classes of the gems, bumpers, invasion objects and debris.
#include <cstddef>

#include "core/ClassRegistration.h"

namespace brisko {

const ClassInfoGetter* GemObjectClassTable(size_t& count);
void RegisterGemObjectClasses();

}  // namespace brisko
